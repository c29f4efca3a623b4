// The control API: how a test or a tool shapes the simulated device and
// reads back what reached it.
#include <algorithm>
#include <cstring>

#include "rb24sim.h"
#include "sim_state.h"

using rb24sim::device;
using rb24sim::locked_state;

namespace {

// A failed attach leaves the device as it was, but still counts as the
// process choosing its device: RB24SIM_IMAGE is no longer asked.
int install(std::unique_ptr<device> next) {
    locked_state state;
    state->device_chosen = true;
    if (next == nullptr) {
        return -1;
    }
    state->replace_device(std::move(next));
    return 0;
}

} // namespace

extern "C" {

// Devices are made outside the lock: loading a large image need not stall
// other threads.
int rb24sim_attach(uint32_t size) {
    return install(device::in_memory(size));
}

int rb24sim_attach_image(const char *path) {
    return install(device::from_image(path, false));
}

int rb24sim_attach_image_readonly(const char *path) {
    return install(device::from_image(path, true));
}

void rb24sim_detach(void) {
    locked_state state;
    state->replace_device(nullptr);
}

void rb24sim_peek(uint32_t offset, void *dst, uint32_t length) {
    if (dst == nullptr) {
        return;
    }
    auto *target = static_cast<uint8_t *>(dst);
    locked_state state;
    const uint32_t count = state->dev ? state->dev->available(offset, length) : 0;
    // Bytes the image file cannot give read as zero, as those past the end.
    if (count > 0 && !state->dev->read(offset, target, count)) {
        std::memset(target, 0, count);
    }
    std::memset(target + count, 0, length - count);
}

void rb24sim_poke(uint32_t offset, const void *src, uint32_t length) {
    if (src == nullptr) {
        return;
    }
    locked_state state;
    if (state->dev) {
        state->dev->poke(offset, static_cast<const uint8_t *>(src), length);
    }
}

void rb24sim_set_inventory(const void *reply, uint32_t length) {
    locked_state state;
    state->inventory.fill(0);
    const uint32_t count = reply == nullptr ? 0 : std::min(length, rb24::inventory_reply_size);
    if (count > 0) {
        std::memcpy(state->inventory.data(), reply, count);
    }
}

void rb24sim_inject(uint32_t request, uint32_t nth, uint32_t fault, uint32_t value) {
    locked_state state;
    try {
        state->faults.arm(request, nth, fault, value);
    } catch (...) {
        // Out of memory: the fault is not armed.
    }
}

void rb24sim_stick(uint32_t offset, uint8_t value) {
    locked_state state;
    if (state->dev) {
        try {
            state->dev->stick(offset, value);
        } catch (...) {
            // Out of memory: the byte stays free.
        }
    }
}

void rb24sim_clear_faults(void) {
    locked_state state;
    state->faults.clear();
    if (state->dev) {
        state->dev->unstick_all();
    }
}

size_t rb24sim_trace(struct rb24sim_event *out, size_t max) {
    locked_state state;
    return state->trace.copy(out, max);
}

void rb24sim_clear_trace(void) {
    locked_state state;
    state->trace.clear();
}

uint32_t rb24sim_open_handles(void) {
    locked_state state;
    return static_cast<uint32_t>(state->live_handles());
}

void rb24sim_cut_power_after(uint32_t bytes) {
    locked_state state;
    state->power.cut_after(bytes);
}

void rb24sim_restore_power(void) {
    locked_state state;
    state->restore_power();
}

int rb24sim_has_power(void) {
    locked_state state;
    return state->power.on() ? 1 : 0;
}

void rb24sim_set_exclusive(int on) {
    locked_state state;
    state->exclusive = on != 0;
}

} // extern "C"
