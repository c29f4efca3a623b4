// Faults armed by a test, each waiting for the nth next request of its kind.
#pragma once

#include <cstdint>
#include <vector>

namespace rb24sim {

// The fault a request meets; kind 0 when none fired.
struct fired_fault {
    uint32_t kind; // enum rb24sim_fault
    uint32_t value;
};

inline constexpr fired_fault no_fault{0, 0};

inline bool fired_as(const fired_fault &fault, uint32_t kind) {
    return fault.kind == kind;
}

// Whether a fault of that kind can happen to that request at all.
bool fault_applies(uint32_t request, uint32_t kind, uint32_t value);

class fault_queue {
  public:
    // Ignores combinations that cannot apply, and nth 0.
    void arm(uint32_t request, uint32_t nth, uint32_t kind, uint32_t value);

    // Counts one request of that kind. Every fault it reaches fires and is
    // gone; the one armed first is the one returned.
    fired_fault take(uint32_t request);

    void clear() { pending_.clear(); }

  private:
    struct pending {
        uint32_t request;
        uint32_t remaining;
        fired_fault fault;
    };

    std::vector<pending> pending_; // in the order armed
};

} // namespace rb24sim
