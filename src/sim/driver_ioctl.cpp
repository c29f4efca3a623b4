// The driver side behind DeviceIoControl: size, offset and inventory.
#include <cstring>

#include "protocol/rb24_protocol.h"
#include "protocol/rb24sim_driver.h"
#include "sim_state.h"

using rb24sim::fired_as;
using rb24sim::fired_fault;
using rb24sim::locked_state;
using rb24sim::open_handle;
using rb24sim::sim_state;

namespace {

// 0 for a code this driver does not know; such a call fails and is traced
// as request 0.
uint32_t request_of(uint32_t code) {
    switch (code) {
    case rb24::IOCTL_SRAM_GET_SIZE:
        return RB24SIM_GET_SIZE;
    case rb24::IOCTL_SRAM_SET_OFFSET:
        return RB24SIM_SET_OFFSET;
    case rb24::IOCTL_SRAM_GET_INVENTORY:
        return RB24SIM_GET_INVENTORY;
    default:
        return 0;
    }
}

// Request 0 gets the word size as well, which has no effect because rb24sim_driver_ioctl turns
// request 0 away before answering.
uint32_t reply_size(uint32_t request) {
    return request == RB24SIM_GET_INVENTORY ? rb24::inventory_reply_size : rb24::word_buffer_size;
}

// The offset may equal the size: a transfer there moves nothing.
uint32_t set_offset(const sim_state &state, open_handle &open, uint32_t offset) {
    if (offset > state.dev->size()) {
        return rb24::offset_refused;
    }
    open.position = offset;
    return rb24::offset_taken;
}

void answer(sim_state &state, open_handle &open, uint32_t request, uint32_t input,
            const fired_fault &fault, uint8_t *out) {
    switch (request) {
    case RB24SIM_GET_SIZE:
        rb24::store_word(out, fired_as(fault, RB24SIM_SIZE) ? fault.value : state.dev->size());
        break;
    case RB24SIM_SET_OFFSET:
        // With a status fault set_offset is not called at all, so the position stays where it was
        // even when the offset is in range.
        rb24::store_word(out, fired_as(fault, RB24SIM_STATUS) ? fault.value
                                                              : set_offset(state, open, input));
        break;
    default:
        // The inventory array has exactly the length reply_size names, so the room tested by the
        // caller covers this copy.
        std::memcpy(out, state.inventory.data(), state.inventory.size());
        break;
    }
}

} // namespace

// Runs the whole call under the lock and records one event whatever the outcome. A refused call
// returns 0, with out untouched and *returned, if given, at 0.
extern "C" int rb24sim_driver_ioctl(intptr_t handle, uint32_t code, const void *in,
                                    uint32_t in_size, void *out, uint32_t out_size,
                                    uint32_t *returned) {
    if (returned != nullptr) {
        *returned = 0;
    }
    locked_state state;
    const uint32_t request = request_of(code);
    // Taken ahead of the other tests, so a request that then fails for a dead handle or lack of
    // power still counts towards an armed fault's nth.
    const auto fault = request != 0 ? state->faults.take(request) : rb24sim::no_fault;
    // Each request must bring a full word, even those that ignore its value. It is loaded before
    // the reply is stored, so in and out may be the same buffer.
    const bool has_input = in != nullptr && in_size >= rb24::word_buffer_size;
    const uint32_t input = has_input ? rb24::load_word(static_cast<const uint8_t *>(in)) : 0;
    rb24sim_event event{request, request == RB24SIM_SET_OFFSET ? input : 0, 0, 0, 0};
    open_handle *open = state->find(handle);
    const uint32_t needed = reply_size(request);
    if (state->power.on() && request != 0 && open != nullptr && has_input && out != nullptr &&
        out_size >= needed && !fired_as(fault, RB24SIM_FAIL)) {
        answer(*state, *open, request, input, fault, static_cast<uint8_t *>(out));
        if (returned != nullptr) {
            *returned = needed;
        }
        event.ok = 1;
    }
    state->trace.record(event);
    return event.ok;
}
