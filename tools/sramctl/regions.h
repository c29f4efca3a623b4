// The three places the transfer commands reach, each with its own offsets:
// the usable store (ordinary offsets), the SAS area (area offsets) and the
// reserved block (block offsets).
//
// The ordinary commands leave the SAS area unregistered, so they reach the
// whole logical store as a fresh process of any application does. The SAS
// area and the reserved block are reached as an application that set the
// area apart sees them: after a registration, which sramctl makes without
// losing the exception log, and with the sizes computed again.
#pragma once

#include <cstdint>

#include "mode_names.h"
#include "razaziz_layout.h"

namespace sramctl {

using region_reader = int32_t(RAZAZIZ_CALL *)(uint32_t, void *, uint32_t);
using region_writer = int32_t(RAZAZIZ_CALL *)(uint32_t, const void *, uint32_t);
using region_registration = int32_t(RAZAZIZ_CALL *)(void);

enum class region_kind { store, sas_area, reserved_block };

// How a region is reached: its library functions, named for messages.
struct region_access {
    const char *name; // "the usable store", ...
    region_reader read;
    const char *read_name;
    region_writer write;
    const char *write_name;
    region_registration registration; // none for the usable store
};

struct region {
    region_access access;
    razaziz_layout in_layout;
    uint32_t device_size;
    uint32_t logical_size; // of the layout, before the registration
    uint32_t size;         // bytes the region holds once entered
};

// Configures the library in mode and tells what the region will hold, so
// that ranges can be checked before anything is written.
region find_region(region_kind kind, uint8_t mode);

// Makes the region reachable: registers the SAS area where the region
// needs it, keeping the exception log, and computes the sizes again.
void enter_region(const region &r);

// find_region and enter_region at once, for commands without a range.
region open_region(region_kind kind, uint8_t mode);

// bad_input unless length bytes from offset lie inside the region.
void require_inside(const region &r, uint32_t offset, uint64_t length);

} // namespace sramctl
