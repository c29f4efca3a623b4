// Where logical bytes, the SAS area and the reserved block lie on the device
// in each layout, worked out from the device size alone: the tests compare
// the library's placement with the device bytes, not with the library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <tuple>

#include "sram_fixture.h"

namespace regions {

inline constexpr uint32_t area_device_bytes = 4096;

struct layout_mode {
    const char *name;
    uint32_t mode; // as passed to vem_sram_access
};

inline bool is_dual(uint32_t mode) {
    return (mode & SRAM_MODE_DUAL) != 0;
}
inline bool is_mirrored(uint32_t mode) {
    return (mode & (SRAM_MODE_MIRROR | SRAM_MODE_NOCHECK | SRAM_MODE_DUAL)) != 0;
}
inline uint32_t bank_count(uint32_t mode) {
    return is_dual(mode) ? 2 : 1;
}

// Bytes of the logical store, per bank in the dual-bank layout.
inline uint32_t logical_size(uint32_t mode, uint32_t device) {
    if (is_dual(mode))
        return device / 8 * 2;
    if (is_mirrored(mode))
        return device / 4 * 2;
    return device;
}

inline uint32_t area_size(uint32_t mode) {
    return is_mirrored(mode) ? area_device_bytes / 2 : area_device_bytes;
}

// Logical offset of area offset 0 (of bank A in the dual-bank layout).
inline uint32_t area_start(uint32_t mode, uint32_t device) {
    if (is_dual(mode))
        return logical_size(mode, device) - area_size(mode);
    if (is_mirrored(mode))
        return (device - area_device_bytes) / 2;
    return device - area_device_bytes;
}

// Device offsets of logical byte o in one bank: the byte itself in the plain
// layout, copy 1 and copy 2 in the mirrored layouts.
inline std::vector<uint32_t> copies_of(uint32_t mode, uint32_t device, uint32_t o, uint32_t bank) {
    if (!is_mirrored(mode))
        return {o};
    const uint32_t engine = bank == 0 ? o : o + device / 4;
    const uint32_t copy1 = 2 * engine - (engine & 1);
    return {copy1, copy1 + 2};
}

// Puts logical bytes into an expected device image, in every bank.
inline void put(bytes &image, uint32_t mode, uint32_t logical, const bytes &data) {
    const auto device = static_cast<uint32_t>(image.size());
    for (uint32_t bank = 0; bank < bank_count(mode); ++bank)
        for (uint32_t i = 0; i < data.size(); ++i)
            for (uint32_t at : copies_of(mode, device, logical + i, bank))
                image.at(at) = data[i];
}

inline void put_area(bytes &image, uint32_t mode, uint32_t area_offset, const bytes &data) {
    put(image, mode, area_start(mode, static_cast<uint32_t>(image.size())) + area_offset, data);
}

// A device image whose every word holds equal copies in the mirrored layouts.
inline bytes filled_device(uint32_t mode, uint32_t device, uint8_t seed) {
    if (!is_mirrored(mode))
        return pattern(device, seed);
    return mirrored(pattern(device / 2, seed));
}

inline bytes slice(const bytes &b, size_t from, size_t count) {
    const auto first = b.begin() + static_cast<std::ptrdiff_t>(from);
    return bytes(first, first + static_cast<std::ptrdiff_t>(count));
}

inline std::string bytes_text(const bytes &b, size_t from, size_t count) {
    std::string out;
    for (size_t i = from; i < b.size() && i < from + count; ++i)
        out += " " + std::to_string(b[i]);
    return out;
}

class region_test : public sram_test {
  protected:
    // The current device's bytes equal the expected image; the first
    // difference is named.
    static ::testing::AssertionResult device_is(const bytes &expected) {
        const bytes got = peek(0, static_cast<uint32_t>(expected.size()));
        const auto diff = std::mismatch(expected.begin(), expected.end(), got.begin());
        if (diff.first == expected.end())
            return ::testing::AssertionSuccess();
        const auto at = static_cast<size_t>(diff.first - expected.begin());
        return ::testing::AssertionFailure()
               << "device byte " << at << ": expected" << bytes_text(expected, at, 8) << ", got"
               << bytes_text(got, at, 8);
    }

    // Pokes logical bytes into one bank's device bytes, every copy alike. The
    // device range they span is read, changed and written back whole: one
    // request each way on a driver that costs a round trip per request.
    static void poke_logical(uint32_t mode, uint32_t device, uint32_t logical, const bytes &data,
                             uint32_t bank = 0) {
        if (data.empty())
            return;
        const uint32_t low = copies_of(mode, device, logical, bank).front();
        const auto last = static_cast<uint32_t>(data.size() - 1);
        const uint32_t high = copies_of(mode, device, logical + last, bank).back();
        bytes span = peek(low, high - low + 1);
        for (uint32_t i = 0; i < data.size(); ++i)
            for (uint32_t at : copies_of(mode, device, logical + i, bank))
                span.at(at - low) = data[i];
        poke(low, span);
    }

    // Copy 1 of each area byte, from one read of the range they span.
    static bytes area_bytes(uint32_t mode, uint32_t device, uint32_t area_offset, uint32_t length,
                            uint32_t bank = 0) {
        bytes out(length);
        if (length == 0)
            return out;
        const uint32_t first = area_start(mode, device) + area_offset;
        const uint32_t low = copies_of(mode, device, first, bank).front();
        const uint32_t high = copies_of(mode, device, first + length - 1, bank).front();
        const bytes span = peek(low, high - low + 1);
        for (uint32_t i = 0; i < length; ++i)
            out[i] = span.at(copies_of(mode, device, first + i, bank)[0] - low);
        return out;
    }

    int32_t write_SAS(uint32_t offset, const bytes &data) const {
        return sram().vem_sram_write_SAS(offset, data.data(), static_cast<uint32_t>(data.size()));
    }
    bytes read_SAS(uint32_t offset, uint32_t length, int32_t *result = nullptr) const {
        bytes out(length);
        const int32_t got = sram().vem_sram_read_SAS(offset, out.data(), length);
        if (result != nullptr)
            *result = got;
        return out;
    }
};

inline const layout_mode layout_modes[] = {
    {"plain", SRAM_MODE_DIRECT},
    {"plain_copy", 0},
    {"plain_verify", SRAM_MODE_DIRECT | SRAM_MODE_VERIFY},
    {"mirrored", SRAM_MODE_MIRROR | SRAM_MODE_DIRECT},
    {"mirrored_copy", SRAM_MODE_MIRROR},
    {"mirrored_verify", SRAM_MODE_MIRROR | SRAM_MODE_DIRECT | SRAM_MODE_VERIFY},
    {"nocheck", SRAM_MODE_NOCHECK | SRAM_MODE_DIRECT},
    {"dual", SRAM_MODE_DUAL | SRAM_MODE_DIRECT},
    {"dual_copy", SRAM_MODE_DUAL},
};

inline std::string layout_name(const ::testing::TestParamInfo<layout_mode> &info) {
    return info.param.name;
}

} // namespace regions
