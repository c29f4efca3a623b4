#include "numbers.h"

#include <cctype>

#include <fmt/format.h>

#include "errors.h"

namespace sramctl {

namespace {

constexpr uint64_t kibibyte = 1024;
constexpr uint64_t mebibyte = 1024 * kibibyte;

enum class reading { ok, not_a_number, too_large };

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
reading read_unsigned(const std::string &text, uint64_t limit, uint64_t &value) {
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const unsigned base = hex ? 16 : 10;
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty())
        return reading::not_a_number;
    value = 0;
    bool too_large = false;
    for (const char c : digits) {
        const int digit = digit_value(c, base);
        if (digit < 0)
            return reading::not_a_number;
        if (!too_large)
            value = value * base + static_cast<unsigned>(digit);
        too_large = too_large || value > limit;
    }
    return too_large ? reading::too_large : reading::ok;
}

struct sized_text {
    std::string digits;
    uint64_t unit;
};

// "4K" as "4" and 1024; a text without a suffix as itself and 1.
sized_text split_unit(const std::string &text) {
    if (!text.empty()) {
        const int suffix = std::toupper(static_cast<unsigned char>(text.back()));
        if (suffix == 'K' || suffix == 'M')
            return {text.substr(0, text.size() - 1), suffix == 'K' ? kibibyte : mebibyte};
    }
    return {text, 1};
}

// A number of units from 0 to max bytes; what the message says of a text
// that is no number.
uint32_t parse_counted(const std::string &text, const std::string &what, uint32_t max,
                       const sized_text &sized, const char *form) {
    if (!text.empty() && text[0] == '-')
        throw bad_input(fmt::format("{} '{}' is negative: allowed are 0 to {}", what, text, max));
    uint64_t value = 0;
    switch (read_unsigned(sized.digits, max / sized.unit, value)) {
    case reading::ok:
        return static_cast<uint32_t>(value * sized.unit);
    case reading::too_large:
        throw bad_input(fmt::format("{} '{}' is above {}, the largest allowed", what, text, max));
    case reading::not_a_number:
        break;
    }
    throw bad_input(
        fmt::format("{} '{}' is not a number: give {}, 0 to {}", what, text, form, max));
}

} // namespace

uint32_t parse_number(const std::string &text, const std::string &what, uint32_t max) {
    return parse_counted(text, what, max, {text, 1}, "decimal or 0x hex");
}

uint32_t parse_length(const std::string &text, const std::string &what, uint32_t max) {
    return parse_counted(text, what, max, split_unit(text),
                         "decimal or 0x hex, optionally followed by K or M");
}

uint64_t parse_byte_count(const std::string &text, const std::string &what) {
    const sized_text sized = split_unit(text);
    uint64_t value = 0;
    if (read_unsigned(sized.digits, UINT32_MAX, value) != reading::ok)
        throw bad_input(fmt::format(
            "{} '{}' is not a size: give a number of bytes, optionally followed by K or M", what,
            text));
    return value * sized.unit;
}

} // namespace sramctl
