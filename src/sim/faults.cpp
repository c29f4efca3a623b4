/*
 * Keeps the armed faults as countdowns: arm stores those that fault_applies accepts, and each take
 * lowers the matching ones and removes those that reach zero.
 */
#include "faults.h"

#include "rb24sim.h"

namespace rb24sim {

bool fault_applies(uint32_t request, uint32_t kind, uint32_t value) {
    if (request < RB24SIM_OPEN || request > RB24SIM_CLOSE) {
        return false;
    }
    switch (kind) {
    case RB24SIM_FAIL:
        return true;
    case RB24SIM_STATUS:
        // A zero status is the ordinary answer, not a fault.
        return request == RB24SIM_SET_OFFSET && value != 0;
    case RB24SIM_SHORT:
        return request == RB24SIM_READ || request == RB24SIM_WRITE;
    case RB24SIM_TORN:
        return request == RB24SIM_WRITE;
    case RB24SIM_SIZE:
        return request == RB24SIM_GET_SIZE;
    default:
        return false;
    }
}

void fault_queue::arm(uint32_t request, uint32_t nth, uint32_t kind, uint32_t value) {
    // An nth of 0 would wrap to 0xFFFFFFFF at the first decrement in take and practically never
    // fire.
    if (nth == 0 || !fault_applies(request, kind, value)) {
        return;
    }
    pending_.push_back(pending{request, nth, fired_fault{kind, value}});
}

fired_fault fault_queue::take(uint32_t request) {
    fired_fault first = no_fault;
    auto kept = pending_.begin();
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        // The test on request comes first, so other requests leave the count alone. With nth 2,
        // the first take leaves 1 and the second fires.
        if (it->request == request && --it->remaining == 0) {
            if (first.kind == 0) {
                first = it->fault;
            }
            continue;
        }
        *kept++ = *it;
    }
    pending_.erase(kept, pending_.end());
    return first;
}

} // namespace rb24sim
