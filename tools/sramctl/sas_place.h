// Where the library keeps the SAS area and its exception log, in logical
// offsets of the store as it stands before a registration:
//
//   plain   the top 4096 logical offsets (the top 4096 device bytes)
//   mirror  the top 2048 logical offsets (the same device bytes, mirrored)
//   dual    the top 2048 logical offsets of each bank
//
// sramctl needs this to read the log through ordinary offsets, which a
// registration (the only way into the area) would first empty.
#pragma once

#include <cstdint>

#include "mode_names.h"

namespace sramctl {

inline constexpr uint32_t exception_log_bytes = 128; // count byte and 127 slots

// A registration takes this many logical offsets off the usable size (in
// every layout), and the reserved block starts this far below the usable size.
inline constexpr uint32_t registered_logical_bytes = 4096;

struct sas_place {
    uint32_t start; // logical offset of area offset 0, in bank A for the dual layout
    uint32_t size;  // bytes the area holds
};

// logical_size: of the layout, before any registration.
sas_place sas_place_of(layout l, uint32_t logical_size);

} // namespace sramctl
