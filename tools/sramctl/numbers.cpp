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

} // namespace

uint32_t parse_number(const std::string &text, const std::string &what, uint32_t max) {
    if (!text.empty() && text[0] == '-')
        throw bad_input(fmt::format("{} '{}' is negative: allowed are 0 to {}", what, text, max));
    uint64_t value = 0;
    switch (read_unsigned(text, max, value)) {
    case reading::ok:
        return static_cast<uint32_t>(value);
    case reading::too_large:
        throw bad_input(fmt::format("{} '{}' is above {}, the largest allowed", what, text, max));
    case reading::not_a_number:
        break;
    }
    throw bad_input(
        fmt::format("{} '{}' is not a number: give decimal or 0x hex, 0 to {}", what, text, max));
}

uint64_t parse_byte_count(const std::string &text, const std::string &what) {
    std::string digits = text;
    uint64_t unit = 1;
    if (!digits.empty()) {
        const int suffix = std::toupper(static_cast<unsigned char>(digits.back()));
        if (suffix == 'K' || suffix == 'M') {
            unit = suffix == 'K' ? kibibyte : mebibyte;
            digits.pop_back();
        }
    }
    uint64_t value = 0;
    if (read_unsigned(digits, UINT32_MAX, value) != reading::ok)
        throw bad_input(fmt::format(
            "{} '{}' is not a size: give a number of bytes, optionally followed by K or M", what,
            text));
    return value * unit;
}

} // namespace sramctl
