// Faults armed by a test, each waiting for the nth next request of its kind.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace rb24sim {

struct fired_fault {
    uint32_t kind; // enum rb24sim_fault
    uint32_t value;
};

inline bool fired_as(const std::optional<fired_fault> &fault, uint32_t kind) {
    return fault.has_value() && fault->kind == kind;
}

// Whether a fault of that kind can happen to that request at all.
bool fault_applies(uint32_t request, uint32_t kind, uint32_t value);

class fault_queue {
  public:
    // Ignores combinations that cannot apply, and nth 0.
    void arm(uint32_t request, uint32_t nth, uint32_t kind, uint32_t value);

    // Counts one request of that kind. Every fault it reaches fires and is
    // gone; the one armed first is the one returned.
    std::optional<fired_fault> take(uint32_t request);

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
