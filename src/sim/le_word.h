// The driver's 4-byte words are little-endian whatever the host is.
#pragma once

#include <cstdint>

namespace rb24sim {

inline uint32_t load_le32(const void *source) {
    const auto *bytes = static_cast<const uint8_t *>(source);
    return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
           static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

inline void store_le32(void *target, uint32_t value) {
    auto *bytes = static_cast<uint8_t *>(target);
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

} // namespace rb24sim
