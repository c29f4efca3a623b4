/*
 * Holds the one simulator state and its lock, both created on first use and reached through
 * locked_state, which keeps the lock for its own lifetime. Changing the device runs the same reset
 * as returning power, so both leave old handles dead and the fault queue and trace empty.
 */
#include "sim_state.h"

#include <cstring>

#include "sim_lock.h"

namespace rb24sim {
namespace {

// Neither is ever destroyed: a static destructor elsewhere that closes a
// handle at exit must still find them.
sim_lock &the_lock() {
    static sim_lock *lock = new sim_lock;
    return *lock;
}

sim_state &the_state() {
    static sim_state *state = new sim_state;
    return *state;
}

// Needs a zeroed reply: memcpy brings no NUL, so the terminator is whatever the field already
// held.
void put_text(inventory_reply &reply, uint32_t field, const char *text) {
    // Leaves at least one NUL at the end of the field.
    const size_t length = std::strlen(text);
    const size_t room = rb24::inventory_text_size - 1;
    std::memcpy(reply.data() + field * rb24::inventory_text_size, text,
                length < room ? length : room);
}

} // namespace

inventory_reply default_inventory() {
    inventory_reply reply{};
    put_text(reply, 0, "RB24 SRAM (simulated)");
    put_text(reply, 1, "rb24sim 1.0");
    put_text(reply, 2, "SIM-000001");
    return reply;
}

void sim_state::replace_device(std::unique_ptr<device> next) {
    // Installed before restore_power, so that unstick_all there acts on the new device.
    dev = std::move(next);
    restore_power();
    device_chosen = true;
}

void sim_state::restore_power() {
    for (auto &[number, open] : handles) {
        open.dead = true;
    }
    faults.clear();
    if (dev) {
        dev->unstick_all();
    }
    trace.clear();
    power.restore();
}

open_handle *sim_state::find(intptr_t handle) {
    const auto it = handles.find(handle);
    // The pointer stays valid while other handles come and go, since map entries do not move.
    return it == handles.end() || it->second.dead ? nullptr : &it->second;
}

size_t sim_state::live_handles() const {
    size_t live = 0;
    for (const auto &[number, open] : handles) {
        live += open.dead ? 0 : 1;
    }
    return live;
}

locked_state::locked_state() : state_(&the_state()) {
    the_lock().lock();
}

locked_state::~locked_state() {
    the_lock().unlock();
}

} // namespace rb24sim
