/*
 * Turns the --mode text into the library's mode byte, and a layout back into a word. One table of
 * names and bits serves both the parsing and the list of accepted words. Text that starts with a
 * digit goes through parse_number; other text is split at commas and the bits of its names are
 * ORed together. Text that fits neither form ends in bad_input.
 */
#include "mode_names.h"

#include <array>
#include <cctype>
#include <string_view>

#include <fmt/format.h>

#include "errors.h"
#include "numbers.h"
#include "razaziz.h"

namespace sramctl {

namespace {

struct mode_name {
    std::string_view name;
    uint8_t bits;
};

constexpr std::array<mode_name, 6> mode_names{{{"plain", 0},
                                               {"mirror", SRAM_MODE_MIRROR},
                                               {"dual", SRAM_MODE_DUAL},
                                               {"direct", SRAM_MODE_DIRECT},
                                               {"verify", SRAM_MODE_VERIFY},
                                               {"nocheck", SRAM_MODE_NOCHECK}}};

// Bits that cannot stand beside the word plain; direct and verify are left out, so they combine
// with it.
constexpr uint8_t layout_bits = SRAM_MODE_MIRROR | SRAM_MODE_DUAL | SRAM_MODE_NOCHECK;
constexpr uint32_t largest_mode_byte = UINT8_MAX;
constexpr std::string_view allowed =
    "allowed are plain, mirror, dual, direct, verify, nocheck joined by commas, or 0 to 0x7f";

uint8_t named_bits(std::string_view name) {
    for (const mode_name &m : mode_names)
        if (m.name == name)
            return m.bits;
    throw bad_input(fmt::format("unknown mode '{}': {}", name, allowed));
}

} // namespace

uint8_t parse_mode(const std::string &text) {
    // The cast keeps isdigit defined for characters whose char value is negative.
    if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
        const uint32_t mode = parse_number(text, "mode", largest_mode_byte);
        // A released library serves no call, so the command could do nothing.
        if (mode & SRAM_MODE_RELEASE)
            throw bad_input(fmt::format("mode '{}' has the release bit 0x80, which would leave "
                                        "nothing to work with: allowed are 0 to 0x7f",
                                        text));
        return static_cast<uint8_t>(mode);
    }
    uint8_t mode = 0;
    // plain adds no bits, so the byte cannot show that it was named; this flag lets "plain,mirror"
    // be refused after the loop.
    bool plain = false;
    std::string_view rest = text;
    while (true) {
        const size_t comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        plain = plain || name == "plain";
        mode = static_cast<uint8_t>(mode | named_bits(name));
        if (comma == std::string_view::npos)
            break;
        // After a trailing comma, as in "mirror,", rest is empty and the next pass looks up an
        // empty name, which named_bits refuses.
        rest.remove_prefix(comma + 1);
    }
    if (plain && (mode & layout_bits) != 0)
        throw bad_input(fmt::format("mode '{}' names two layouts: plain goes with direct and "
                                    "verify only",
                                    text));
    return mode;
}

std::vector<std::string> mode_words() {
    std::vector<std::string> words;
    for (const mode_name &m : mode_names)
        words.emplace_back(m.name);
    return words;
}

bool compares_copies(uint8_t mode) {
    return razaziz_layout_is_mirrored(razaziz_layout_of(mode)) && (mode & SRAM_MODE_NOCHECK) == 0;
}

const char *layout_name(razaziz_layout l) {
    switch (l) {
    case RAZAZIZ_LAYOUT_PLAIN:
        return "plain";
    case RAZAZIZ_LAYOUT_MIRRORED:
        return "mirror";
    case RAZAZIZ_LAYOUT_DUAL:
        return "dual";
    }
    // Reached only by a value that is none of the three enumerators.
    return "plain";
}

} // namespace sramctl
