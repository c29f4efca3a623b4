// The mode byte's layouts and the translation of logical offsets into
// device offsets. Every engine takes its layout and offsets from here.
//
//   plain     logical byte o is device byte o.
//   mirrored  the 16-bit word at even logical offset o lives in the device
//             double-word at 2·o: copy 1 in its bytes 0-1, copy 2 in 2-3.
//             Logical byte o is device byte 2·o − (o & 1), its copy 2 bytes on.
//   dual      the mirrored layout twice: bank A in the lower half of the
//             device, bank B in the upper; engine offset of bank B is the
//             logical offset plus device_size / 4.
#pragma once

#include <cstdint>

#include "razaziz.h"

namespace razaziz {

inline constexpr uint32_t dword_bytes = 4;    // one mirrored word on the device
inline constexpr uint32_t copy2_distance = 2; // copy 2 lies this far above copy 1

// Any mirrored layout, the dual-bank one included.
inline bool mirrored_layout(uint8_t mode) {
    return (mode & (SRAM_MODE_MIRROR | SRAM_MODE_NOCHECK)) != 0;
}
inline bool dual_layout(uint8_t mode) {
    return (mode & SRAM_MODE_DUAL) != 0;
}
inline bool compares_copies(uint8_t mode) {
    return (mode & SRAM_MODE_NOCHECK) == 0;
}
inline bool verifies(uint8_t mode) {
    return (mode & SRAM_MODE_VERIFY) != 0;
}

// Device offset of the double-word that holds logical byte o in the mirrored
// layouts: that of the mirrored word o belongs to.
inline uint32_t mirrored_dword(uint32_t logical) {
    return (logical & ~1u) * 2;
}

// The distance between a logical offset of bank A and the same offset of
// bank B: device_size / 4, rounded up to even where it is odd (sizes that
// are no multiple of 8), so that bank B's words start on double-words too.
inline uint32_t bank_distance(uint32_t device_size) {
    return ((device_size >> 2) + 1) & ~1u;
}

// Size of the logical store in a layout, per bank in the dual-bank layout.
// The mirrored stores cover whole double-words only (of the device, or of
// each half): a size that is no multiple of 4 (or 8) leaves no room for
// both copies of the last word, and a bank must not run into the other.
inline uint32_t logical_size_of(uint8_t mode, uint32_t device_size) {
    constexpr uint32_t bytes_per_dword = 2; // logical bytes in one device double-word
    if (dual_layout(mode))
        return (device_size / 2 / dword_bytes) * bytes_per_dword;
    if (mirrored_layout(mode))
        return (device_size / dword_bytes) * bytes_per_dword;
    return device_size;
}

} // namespace razaziz
