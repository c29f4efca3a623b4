// The driver side behind CreateFileA, ReadFile, WriteFile and CloseHandle.
// Every call is traced and counted for faults, whether it succeeds or not.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "protocol/rb24sim_driver.h"
#include "rb24sim.h"
#include "sim_state.h"

using rb24sim::locked_state;
using rb24sim::sim_state;

namespace {

// A process that never chose a device gets the image named by
// RB24SIM_IMAGE, asked once, at its first open; read-only after the prefix.
void attach_from_environment(sim_state &state) {
    if (state.device_chosen) {
        return;
    }
    state.device_chosen = true;
    const char *path = std::getenv("RB24SIM_IMAGE");
    if (path == nullptr || *path == '\0') {
        return;
    }
    const size_t prefix = std::strlen(RB24SIM_READ_ONLY_PREFIX);
    const bool read_only = std::strncmp(path, RB24SIM_READ_ONLY_PREFIX, prefix) == 0;
    // Without the image (or memory for it) there is no device, and the open fails.
    state.dev = rb24sim::device::from_image(read_only ? path + prefix : path, read_only);
}

bool may_open(const sim_state &state, const char *path) {
    return path != nullptr && std::strcmp(path, rb24::device_path) == 0 && state.dev != nullptr &&
           !(state.exclusive && state.live_handles() != 0) && state.next_handle < INTPTR_MAX;
}

int transfer(uint32_t request, intptr_t handle, uint8_t *read_to, const uint8_t *write_from,
             uint32_t length, uint32_t *count) {
    if (count != nullptr) {
        *count = 0;
    }
    locked_state state;
    const auto fault = state->faults.take(request);
    rb24sim::open_handle *open = state->find(handle);
    rb24sim_event event{request, open != nullptr ? open->position : 0, length, 0, 0};
    const bool writing = request == RB24SIM_WRITE;
    const bool has_buffer = length == 0 || (writing ? write_from != nullptr : read_to != nullptr);
    if (state->power.on() && open != nullptr && has_buffer &&
        !rb24sim::fired_as(fault, RB24SIM_FAIL)) {
        // A live handle (find skips dead ones) exists only while its device does.
        rb24sim::device &dev = *state->dev;
        uint32_t moved = dev.available(open->position, length);
        const bool torn = rb24sim::fired_as(fault, RB24SIM_TORN);
        if (torn || rb24sim::fired_as(fault, RB24SIM_SHORT)) {
            moved = std::min(moved, fault.value);
        }
        bool stored = true;
        if (writing) {
            // A write cut by a power loss, or torn, stores its first bytes and fails.
            const uint32_t admitted = state->power.admit_write(moved);
            stored = dev.write(open->position, write_from, admitted) && admitted == moved && !torn;
        } else {
            stored = dev.read(open->position, read_to, moved);
        }
        if (stored) {
            open->position += moved;
            event.count = moved;
            event.ok = 1;
            if (count != nullptr) {
                *count = moved;
            }
        }
    }
    state->trace.record(event);
    return event.ok;
}

} // namespace

extern "C" {

intptr_t rb24sim_driver_open(const char *path) {
    locked_state state;
    const auto fault = state->faults.take(RB24SIM_OPEN);
    attach_from_environment(*state);
    intptr_t handle = -1;
    if (state->power.on() && !rb24sim::fired_as(fault, RB24SIM_FAIL) && may_open(*state, path)) {
        try {
            state->handles.emplace(state->next_handle, rb24sim::open_handle{});
            handle = state->next_handle++;
        } catch (...) {
            // Out of memory: the open fails.
        }
    }
    state->trace.record(rb24sim_event{RB24SIM_OPEN, 0, 0, 0, handle > 0 ? 1 : 0});
    return handle;
}

int rb24sim_driver_read(intptr_t handle, void *buffer, uint32_t length, uint32_t *count) {
    return transfer(RB24SIM_READ, handle, static_cast<uint8_t *>(buffer), nullptr, length, count);
}

int rb24sim_driver_write(intptr_t handle, const void *buffer, uint32_t length, uint32_t *count) {
    return transfer(RB24SIM_WRITE, handle, nullptr, static_cast<const uint8_t *>(buffer), length,
                    count);
}

int rb24sim_driver_close(intptr_t handle) {
    locked_state state;
    const auto fault = state->faults.take(RB24SIM_CLOSE);
    const bool closed = state->power.on() && !rb24sim::fired_as(fault, RB24SIM_FAIL) &&
                        state->handles.erase(handle) == 1;
    state->trace.record(rb24sim_event{RB24SIM_CLOSE, 0, 0, 0, closed ? 1 : 0});
    return closed ? 1 : 0;
}

} // extern "C"
