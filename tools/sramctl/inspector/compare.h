// The device beside another image (--compare OTHER), read-only: the byte
// ranges that differ, and the exception log of each by its structure, as
// log tells it. The other image is read from its file, a piece at a time.
#pragma once

#include <cstdint>
#include <string>

#include "json_text.h"
#include "razaziz_layout.h"

namespace sramctl::inspector {

// Ranges told at most, and bytes of each range shown; the answer stays small.
inline constexpr size_t difference_limit = 2000;
inline constexpr uint32_t shown_bytes = 16;

// {"other", "other_size", "differences": [{"offset", "length", "ours",
// "theirs"}], "more", "log": {"ours": ..., "theirs": ...}}: device offsets,
// the first shown_bytes of each range as hex. The library serves our device.
json_object compare_document(const std::string &other, razaziz_layout layout, uint32_t device_size,
                             uint8_t mode);

} // namespace sramctl::inspector
