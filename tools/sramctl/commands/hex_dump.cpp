/*
 * Renders bytes as an offset, hex and text dump or as a bare digit string, and parses digit
 * strings back into bytes. The functions share no state; parse_hex_bytes rejects malformed text
 * with bad_input.
 */
#include "hex_dump.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include "errors.h"

namespace sramctl {

namespace {

constexpr size_t bytes_per_line = 16;
constexpr size_t bytes_per_group = 2;
// Width of the hex part of a full line: 8 groups of 4 digits and 7 spaces.
constexpr size_t hex_width = bytes_per_line * 2 + bytes_per_line / bytes_per_group - 1;

char printable(uint8_t byte) {
    // A fixed ASCII range keeps the dump independent of the locale, and keeps control bytes such
    // as newlines from breaking a line.
    return byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
}

} // namespace

std::string hex_dump(uint32_t first_offset, const std::vector<uint8_t> &bytes) {
    std::string out;
    for (size_t line = 0; line < bytes.size(); line += bytes_per_line) {
        const size_t end = std::min(bytes.size(), line + bytes_per_line);
        std::string hex;
        std::string text;
        for (size_t i = line; i < end; ++i) {
            if (i != line && (i - line) % bytes_per_group == 0)
                hex += ' ';
            hex += fmt::format("{:02x}", bytes[i]);
            text += printable(bytes[i]);
        }
        // A short last line is padded so its text column lines up: 5 bytes make 12 characters of
        // hex, filled up to 39.
        out += fmt::format("{:08x}: {:<{}}  {}\n", first_offset + line, hex, hex_width, text);
    }
    return out;
}

// Two digits a byte from a table: the inspector's hex windows are 64 KiB.
std::string hex_string(const std::vector<uint8_t> &bytes) {
    constexpr char digits[] = "0123456789abcdef";
    std::string out(2 * bytes.size(), '0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        out[2 * i] = digits[bytes[i] >> 4];
        out[2 * i + 1] = digits[bytes[i] & 0xf];
    }
    return out;
}

std::vector<uint8_t> parse_hex_bytes(const std::string &text, const std::string &what) {
    std::string digits;
    for (const char c : text) {
        // isspace and isxdigit are undefined for negative values, which a plain char above 0x7F
        // may have.
        const auto u = static_cast<unsigned char>(c);
        if (std::isspace(u))
            continue;
        if (!std::isxdigit(u))
            throw bad_input(fmt::format(
                "{} '{}' is not hex: give pairs of hex digits, e.g. 48656c6c6f", what, text));
        digits += c;
    }
    // Counted after white space is dropped, so "4 8 65" passes and gives 0x48 and 0x65, while
    // blank text gives no bytes.
    if (digits.size() % 2 != 0)
        throw bad_input(
            fmt::format("{} '{}' has an odd number of hex digits: give two per byte", what, text));
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

} // namespace sramctl
