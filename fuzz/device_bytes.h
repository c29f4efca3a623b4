// Device bytes as flags, one per byte of the device, and the ones a write
// of logical bytes may store, as razaziz_layout.h places them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "razaziz_layout.h"

namespace fuzz {

using byte_set = std::vector<uint8_t>; // 1: the device byte is in the set

inline void mark(byte_set &bytes, uint64_t from, uint64_t to) {
    const uint64_t end = std::min<uint64_t>(to, bytes.size());
    for (uint64_t i = from; i < end; ++i)
        bytes[static_cast<size_t>(i)] = 1;
}

// Calls visit(from, to) for each run of device bytes that a write of logical
// bytes offset to offset + length - 1 may store: those bytes in the plain
// layout; every device double-word of their mirrored words in the mirrored
// layouts, in both banks in the dual-bank layout. A mirrored write stores
// whole double-words, so the other byte of a word it touches may change too
// (to what the shadow holds). device_size is the size the library works
// with, which a size fault may have made other than the simulated device's.
template <typename Visit>
void device_runs(razaziz_layout layout, uint32_t device_size, uint64_t offset, uint64_t length,
                 Visit visit) {
    if (length == 0)
        return;
    const auto mirrored = [&](uint64_t first) {
        visit(2 * (first & ~uint64_t{1}), 2 * ((first + length - 1) & ~uint64_t{1}) + 4);
    };
    switch (layout) {
    case RAZAZIZ_LAYOUT_PLAIN:
        visit(offset, offset + length);
        return;
    case RAZAZIZ_LAYOUT_MIRRORED:
        mirrored(offset);
        return;
    case RAZAZIZ_LAYOUT_DUAL:
        mirrored(offset);
        mirrored(offset + razaziz_bank_distance(device_size));
        return;
    }
}

inline void mark_logical(byte_set &bytes, razaziz_layout layout, uint32_t device_size,
                         uint64_t offset, uint64_t length) {
    device_runs(layout, device_size, offset, length,
                [&](uint64_t from, uint64_t to) { mark(bytes, from, to); });
}

// Whether any device byte of those logical bytes is in the set.
inline bool any_marked(const byte_set &bytes, razaziz_layout layout, uint32_t device_size,
                       uint64_t offset, uint64_t length) {
    bool found = false;
    device_runs(layout, device_size, offset, length, [&](uint64_t from, uint64_t to) {
        const uint64_t end = std::min<uint64_t>(to, bytes.size());
        for (uint64_t i = from; i < end; ++i)
            found = found || bytes[static_cast<size_t>(i)] != 0;
    });
    return found;
}

} // namespace fuzz
