// The SAS area: device bytes at the top of the store set apart from the
// ordinary range, reached by area offsets. Where it lies in each layout
// (razaziz_layout.h has the numbers):
//
//   plain     the top 4096 device bytes; area offset a is logical (and
//             device) offset device_size - 4096 + a.
//   mirrored  the same 4096 device bytes, stored mirrored like any data, so
//             the area holds 2048 bytes: the top 2048 logical offsets.
//   dual      the top 2048 logical offsets of each bank: area offset a is
//             logical offset bank_size - 2048 + a of bank A and of bank B.
//
// Once the sizes are computed after a registration, the usable size ends
// 4096 logical offsets below the top, so ordinary offsets never reach it.
#pragma once

#include <cstdint>

namespace razaziz {

struct sas_area {
    uint32_t start; // logical offset of area offset 0 (of bank A in the dual-bank layout)
    uint32_t size;  // bytes the area holds in the current layout
};

// The area of the current layout on the device now open; false before a
// registration for this layout, or when the device is too small for it.
bool current_sas_area(sas_area &area);

// Sets the area of the current layout apart and empties its log while the
// usable size still covers it. Caller holds the library lock.
void register_sas_area();

} // namespace razaziz
