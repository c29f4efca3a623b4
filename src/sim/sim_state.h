// Everything the simulator knows, and the lock that guards it. Both the
// driver side and the control API reach the state only through
// locked_state, so each call sees and leaves it whole.
//
// The simulator is ordinary C++ with exceptions and the standard library:
// it stands in for a driver and ships apart from the library. No exception
// leaves its C API; each entry point catches what it can meet.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "device.h"
#include "faults.h"
#include "power_supply.h"
#include "protocol/rb24_protocol.h"
#include "trace_log.h"

namespace rb24sim {

struct open_handle {
    uint32_t position = 0;
    // The device it was opened on is gone (replaced, or its power lost):
    // every request on it fails and it no longer counts as open, but it
    // stays a handle until it is closed, as a handle of a removed device does.
    bool dead = false;
};

using inventory_reply = std::array<uint8_t, rb24::inventory_reply_size>;

inventory_reply default_inventory();

struct sim_state {
    std::unique_ptr<device> dev;
    // Handles are numbered from 1 and never reused, so a handle left from
    // an earlier device can never name a new one.
    std::map<intptr_t, open_handle> handles;
    intptr_t next_handle = 1;
    fault_queue faults;
    power_supply power;
    trace_log trace;
    inventory_reply inventory = default_inventory();
    bool exclusive = false;
    // Set by the first attach, attach_image or detach, or once the first
    // open has looked at RB24SIM_IMAGE: the environment is asked only once.
    bool device_chosen = false;

    // What attach, attach_image and detach do: a new device (or none), no
    // live handles, faults, stuck bytes, trace and power all fresh.
    void replace_device(std::unique_ptr<device> next);

    // Power returns to the device it had: its bytes stay, everything else is
    // fresh as after an attach.
    void restore_power();

    // A live handle, or nullptr for one that is dead or was never given.
    open_handle *find(intptr_t handle);
    size_t live_handles() const;
};

class locked_state {
  public:
    locked_state();
    ~locked_state();
    locked_state(const locked_state &) = delete;
    locked_state &operator=(const locked_state &) = delete;

    sim_state *operator->() const { return state_; }
    sim_state &operator*() const { return *state_; }

  private:
    sim_state *state_;
};

} // namespace rb24sim
