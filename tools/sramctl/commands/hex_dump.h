// Bytes as text: the xxd dump a reader knows, and hex strings both ways.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sramctl {

// xxd's layout: the offset of each line of 16 bytes (starting at
// first_offset), the bytes in groups of two, and the printable text.
std::string hex_dump(uint32_t first_offset, const std::vector<uint8_t> &bytes);

// "48656c6c6f" for the bytes; no separators.
std::string hex_string(const std::vector<uint8_t> &bytes);

// The reverse of hex_string; white space between the digits is allowed.
// `what` names the argument in the error.
std::vector<uint8_t> parse_hex_bytes(const std::string &text, const std::string &what);

} // namespace sramctl
