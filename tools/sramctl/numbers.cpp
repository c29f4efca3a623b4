#include "numbers.h"

#include <array>
#include <cctype>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "errors.h"

namespace sramctl {

namespace {

constexpr uint64_t kibibyte = 1024;
constexpr uint64_t mebibyte = 1024 * kibibyte;
constexpr uint64_t gibibyte = 1024 * mebibyte;

struct unit {
    std::string_view suffix; // lower case
    uint64_t bytes;
};

// Each in either case: "4K", "4k", "4KiB", "4kib".
constexpr std::array<unit, 6> units{{{"kib", kibibyte},
                                     {"mib", mebibyte},
                                     {"gib", gibibyte},
                                     {"k", kibibyte},
                                     {"m", mebibyte},
                                     {"g", gibibyte}}};

enum class reading { ok, not_a_number, too_large };

// Gives -1 when c is no digit in base, which is 10 or 16 here.
int digit_value(char c, unsigned base) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isdigit(u))
        return u - '0';
    if (base == 16 && std::isxdigit(u))
        return std::tolower(u) - 'a' + 10;
    return -1;
}

// Decimal, or hex after 0x. Every character is looked at, so a text with a
// stray character is "not a number" even when its digits are too many.
reading read_unsigned(std::string_view text, uint64_t limit, uint64_t &value) {
    // A bare "0x" does not count as hex: it is read as decimal and fails at the x.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const unsigned base = hex ? 16 : 10;
    const std::string_view digits = hex ? text.substr(2) : text;
    if (digits.empty())
        return reading::not_a_number;
    value = 0;
    bool too_large = false;
    for (const char c : digits) {
        const int digit = digit_value(c, base);
        if (digit < 0)
            return reading::not_a_number;
        // value is at most limit before each step, so with the 32-bit limits parse_number passes
        // one more digit cannot overflow 64 bits. Once above limit it stops growing while the scan
        // for stray characters goes on.
        if (!too_large)
            value = value * base + static_cast<unsigned>(digit);
        too_large = too_large || value > limit;
    }
    return too_large ? reading::too_large : reading::ok;
}

// lower_suffix must be lower case already, as only the text's side is folded.
bool ends_with(std::string_view text, std::string_view lower_suffix) {
    if (text.size() < lower_suffix.size())
        return false;
    const std::string_view end = text.substr(text.size() - lower_suffix.size());
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(end[i])) != lower_suffix[i])
            return false;
    return true;
}

// "4K" as "4" and 1024; a text without a unit as itself and 1. No hex digit
// is a unit's letter, so "0x1b" keeps its b.
std::pair<std::string_view, uint64_t> split_unit(std::string_view text) {
    for (const unit &u : units)
        if (ends_with(text, u.suffix))
            return {text.substr(0, text.size() - u.suffix.size()), u.bytes};
    return {text, 1};
}

} // namespace

std::string binary_size(uint64_t bytes) {
    constexpr std::array<const char *, 4> names{"KiB", "MiB", "GiB", "TiB"};
    if (bytes < kibibyte)
        return fmt::format("{} B", bytes);
    double value = static_cast<double>(bytes);
    size_t unit = 0;
    // The first division already brings value to KiB, which is names[0]: 1536 gives 1.5 with unit
    // 0, and 536870912 gives 524288, then 512 with unit 1. TiB is the last name, so larger counts
    // stay in it.
    for (value /= kibibyte; value >= kibibyte && unit + 1 < names.size(); value /= kibibyte)
        ++unit;
    return value < 10 ? fmt::format("{:.1f} {}", value, names[unit])
                      : fmt::format("{:.0f} {}", value, names[unit]);
}

uint32_t parse_number(const std::string &text, const std::string &what, uint32_t max,
                      const char *max_text) {
    const std::string largest = max_text != nullptr ? max_text : std::to_string(max);
    if (!text.empty() && text[0] == '-')
        throw bad_input(
            fmt::format("{} '{}' is negative: allowed are 0 to {}", what, text, largest));
    const auto [digits, unit_bytes] = split_unit(text);
    uint64_t count = 0;
    switch (read_unsigned(digits, max / unit_bytes, count)) {
    case reading::ok:
        return static_cast<uint32_t>(count * unit_bytes);
    case reading::too_large:
        throw bad_input(
            fmt::format("{} '{}' is above {}, the largest allowed", what, text, largest));
    case reading::not_a_number:
        break;
    }
    throw bad_input(fmt::format("{} '{}' is not a number: give decimal or 0x hex, optionally "
                                "followed by K, M or G (KiB, MiB, GiB), 0 to {}",
                                what, text, max));
}

} // namespace sramctl
