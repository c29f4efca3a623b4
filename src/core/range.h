// Range tests. Sums are taken in full: a range that passes 2^32 - 1 is
// always out of bounds and never wraps to a small offset.
#pragma once

#include <cstdint>

#include "core/state.h"

namespace razaziz {

// Laid out of the way of the ranges that pass.
inline bool exceeds(uint64_t offset, uint64_t length, uint64_t bound) {
    return __builtin_expect(offset + length > bound, 0);
}

// The range test of the ordinary exported functions.
inline bool range_exceeded(uint32_t offset, uint32_t length) {
    return exceeds(offset, length, state.usable_size);
}

} // namespace razaziz
