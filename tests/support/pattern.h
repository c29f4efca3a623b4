// Test data whose bytes say where they belong: a pattern that differs at
// every position and never repeats a word.
#pragma once

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> pattern(uint32_t length, uint8_t seed = 1) {
    std::vector<uint8_t> out(length);
    for (uint32_t i = 0; i < length; ++i)
        out[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8) * 13);
    return out;
}
