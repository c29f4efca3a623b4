// The device beside another image (--compare OTHER), read-only: the byte
// ranges that differ, read from the other file a piece at a time, and the
// exception log and each record area of both by their structure, as log
// and record show tell them.
#pragma once

#include <cstdint>
#include <string>

#include <vector>

#include "razaziz_record.h"

namespace sramctl::inspector {

// Ranges told at most, and bytes of each range shown; the answer stays small.
inline constexpr size_t difference_limit = 2000;
inline constexpr uint32_t shown_bytes = 16;

// {"other", "other_size", "differences": [{"offset", "length", "ours",
// "theirs"}], "more", "log": {"ours", "theirs"}, "records": [{"offset",
// "size", "ours", "theirs"}]}: device offsets, the first shown_bytes of
// each range as hex. The library serves our device, configured in mode.
std::string compare_document(const std::string &other, uint32_t device_size, uint8_t mode,
                             const std::vector<razaziz_record_area> &records);

} // namespace sramctl::inspector
