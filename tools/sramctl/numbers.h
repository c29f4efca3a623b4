// Numbers on the command line: offsets, lengths, values and sizes, in
// decimal or 0x hex. Each parser names the argument in its error.
#pragma once

#include <cstdint>
#include <string>

namespace sramctl {

// A number from 0 to max; `what` names the argument in the error.
uint32_t parse_number(const std::string &text, const std::string &what, uint32_t max = UINT32_MAX);

// A byte count with an optional K (1024) or M (1024 * 1024) suffix.
uint64_t parse_byte_count(const std::string &text, const std::string &what);

// A length from 0 to max: a number as parse_number takes it, optionally
// followed by K or M as on --size.
uint32_t parse_length(const std::string &text, const std::string &what, uint32_t max = UINT32_MAX);

} // namespace sramctl
