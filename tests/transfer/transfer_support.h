// What the transfer tests share: modes as text, request lines of the second
// bank, mirrored images and scalar calls of every width.
#pragma once

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "sram_fixture.h"

using lines = std::vector<std::string>;

inline constexpr uint32_t plain_mode = 0;
// Device offset of bank B's first byte on the fixture's 1 MiB device.
inline constexpr uint32_t bank_b_device = MiB / 2;

inline std::string mode_text(uint32_t mode) {
    const std::pair<uint32_t, const char *> names[] = {{SRAM_MODE_MIRROR, "mirror"},
                                                       {SRAM_MODE_DIRECT, "direct"},
                                                       {SRAM_MODE_VERIFY, "verify"},
                                                       {SRAM_MODE_DUAL, "dual"},
                                                       {SRAM_MODE_NOCHECK, "nocheck"}};
    std::string text;
    for (const auto &[bit, name] : names) {
        if (mode & bit)
            text += (text.empty() ? "" : "|") + std::string(name);
    }
    return text.empty() ? "plain" : text;
}

// A mode as the name of a parameterised case.
inline std::string mode_case_name(const ::testing::TestParamInfo<uint32_t> &info) {
    std::string name = mode_text(info.param);
    std::replace(name.begin(), name.end(), '|', '_');
    return name;
}

// The same request lines with every device offset moved by delta: the pass
// of bank B after that of bank A.
inline lines moved(const lines &in, uint32_t delta) {
    lines out;
    for (const std::string &line : in) {
        std::istringstream words(line);
        std::string request;
        uint64_t offset = 0;
        words >> request >> offset;
        std::string rest;
        std::getline(words, rest);
        out.push_back(request + " " + std::to_string(offset + delta) + rest);
    }
    return out;
}

inline lines joined(lines first, const lines &second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// mirrored() of the fixture, built in place: images of megabytes are made
// often, also in unoptimised and sanitised builds.
inline bytes mirror_image(const bytes &logical) {
    bytes out(logical.size() / 2 * 4);
    const uint8_t *from = logical.data();
    uint8_t *to = out.data();
    for (size_t i = 0; i + 1 < logical.size(); i += 2, to += 4) {
        to[0] = to[2] = from[i];
        to[1] = to[3] = from[i + 1];
    }
    return out;
}

// Device offset of copy 1 of logical byte o in the mirrored layouts.
inline uint32_t copy1_at(uint32_t o) {
    return 2 * o - (o & 1);
}

// Logical bytes as a little-endian value.
inline uint32_t le_value(const bytes &logical, uint32_t offset, uint32_t width) {
    uint32_t value = 0;
    for (uint32_t i = 0; i < width; ++i)
        value |= uint32_t{logical[offset + i]} << (8 * i);
    return value;
}

class transfer_test : public sram_test {
  protected:
    // A mode that reads from the device still keeps a loaded copy up to date
    // with its writes: configuring without SRAM_MODE_DIRECT first loads one,
    // so the copy can be compared with the device afterwards.
    void configure_with_copy(uint32_t mode) {
        configure(mode & ~SRAM_MODE_DIRECT);
        if (mode & SRAM_MODE_DIRECT)
            configure(mode);
    }

    // One scalar read or write of the width's exported function. A
    // double-word is taken as its 32 bits, so that it compares with values.
    int64_t read_value(uint32_t width, uint32_t offset) const {
        switch (width) {
        case 1:
            return sram().vem_sram_readbyte(offset);
        case 2:
            return sram().vem_sram_readword(offset);
        default:
            return static_cast<uint32_t>(sram().vem_sram_readdword(offset));
        }
    }
    uint8_t write_value(uint32_t width, uint32_t offset, uint32_t value) const {
        switch (width) {
        case 1:
            return sram().vem_sram_writebyte(offset, value);
        case 2:
            return sram().vem_sram_writeword(offset, value);
        default:
            return sram().vem_sram_writedword(offset, value);
        }
    }
};

// The failure result of a scalar read of the width, as read_value gives it.
inline int64_t read_failure(uint32_t width) {
    if (width == 1)
        return 0xFF;
    return width == 2 ? -1 : int64_t{0xFFFFFFFF};
}
