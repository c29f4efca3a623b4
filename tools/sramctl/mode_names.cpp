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

// plain names the layout of one copy, so no other layout's bits go with it.
bool exclude_each_other(const mode_name &a, const mode_name &b) {
    const auto one_copy_beside_another = [](const mode_name &p, const mode_name &q) {
        return p.name == "plain" && (q.bits & layout_bits) != 0;
    };
    return one_copy_beside_another(a, b) || one_copy_beside_another(b, a);
}

} // namespace

uint8_t parse_mode(const std::string &text) {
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
    std::vector<mode_name> given;
    std::string_view rest = text;
    while (true) {
        const size_t comma = rest.find(',');
        const mode_name named{rest.substr(0, comma), named_bits(rest.substr(0, comma))};
        for (const mode_name &before : given)
            if (exclude_each_other(before, named))
                throw bad_input(fmt::format("mode '{}' names two layouts: plain goes with "
                                            "direct and verify only",
                                            text));
        given.push_back(named);
        mode = static_cast<uint8_t>(mode | named.bits);
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    return mode;
}

std::vector<std::string> mode_words() {
    std::vector<std::string> words;
    for (const mode_name &m : mode_names)
        words.emplace_back(m.name);
    return words;
}

std::vector<std::string> mode_words_excluded_by(const std::string &word) {
    const mode_name named{word, named_bits(word)};
    std::vector<std::string> excluded;
    for (const mode_name &m : mode_names)
        if (exclude_each_other(named, m))
            excluded.emplace_back(m.name);
    return excluded;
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
