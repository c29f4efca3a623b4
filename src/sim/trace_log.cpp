#include "trace_log.h"

#include <algorithm>

namespace rb24sim {

void trace_log::record(const rb24sim_event &event) noexcept {
    ++recorded_;
    if (kept_.size() >= kept_limit) {
        return;
    }
    try {
        kept_.push_back(event);
    } catch (...) {
        // Out of memory: the event is still counted, as one past the limit is.
    }
}

size_t trace_log::copy(rb24sim_event *target, size_t max) const {
    if (target != nullptr) {
        std::copy_n(kept_.begin(), std::min(max, kept_.size()), target);
    }
    return recorded_;
}

void trace_log::clear() {
    std::vector<rb24sim_event>().swap(kept_);
    recorded_ = 0;
}

} // namespace rb24sim
