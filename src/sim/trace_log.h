// The requests that reached the driver, kept in order. The log keeps the
// first kept_limit events and only counts the rest, so an application left
// running on the simulator does not grow without bound.
#pragma once

#include <cstddef>
#include <vector>

#include "rb24sim.h"

namespace rb24sim {

class trace_log {
  public:
    static constexpr size_t kept_limit = 1000000;

    void record(const rb24sim_event &event) noexcept;

    // Copies up to max of the kept events, oldest first; returns how many
    // were recorded.
    size_t copy(rb24sim_event *target, size_t max) const;

    void clear();

  private:
    std::vector<rb24sim_event> kept_;
    size_t recorded_ = 0;
};

} // namespace rb24sim
