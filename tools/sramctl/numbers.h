// Numbers on the command line, and byte counts as sramctl shows them.
//
// Offsets, lengths, sizes, values, codes and the mode byte all take one
// form: decimal or 0x hex, optionally followed by
// a binary unit, K or KiB (1024), M or MiB (1024 * 1024), G or GiB
// (1024 * 1024 * 1024), in either case: 4K, 0x10K, 1GiB. Each parse names
// the argument in its error.
#pragma once

#include <cstdint>
#include <string>

namespace sramctl {

// A number from 0 to max; `what` names the argument in the error, and
// max_text, where given, the largest allowed ("2G - 4K").
uint32_t parse_number(const std::string &text, const std::string &what, uint32_t max = UINT32_MAX,
                      const char *max_text = nullptr);

// bytes in binary units, three digits at most as dd shows them: "300 B",
// "1.5 KiB", "512 MiB".
std::string binary_size(uint64_t bytes);

} // namespace sramctl
