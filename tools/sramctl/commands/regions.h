// The three places the transfer commands reach, each with its own offsets:
// the usable store (ordinary offsets), the SAS area (area offsets) and the
// reserved block (block offsets).
//
// The ordinary commands leave the SAS area unregistered, so they reach the
// whole logical store as a fresh process of any application does. The SAS
// area and the reserved block are written as an application that set the
// area apart writes them: after a registration, which sramctl makes without
// losing the exception log, and with the sizes computed again. They are
// read through the ordinary offsets they lie at, the same bytes through the
// same engines, since a registration writes to the device and a command
// that only looks writes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "mode_names.h"
#include "razaziz_layout.h"

namespace sramctl {

using region_writer = int32_t(RAZAZIZ_CALL *)(uint32_t, const void *, uint32_t);
using region_registration = int32_t(RAZAZIZ_CALL *)(void);

enum class region_kind { store, sas_area, reserved_block };

// How a region is written: its library functions, named for messages.
struct region_access {
    const char *name; // "the usable store", ...
    region_writer write;
    const char *write_name;
    region_registration registration; // none for the usable store
};

struct region {
    region_access access;
    uint8_t mode; // the mode byte it is reached in
    razaziz_layout in_layout;
    uint32_t device_size;
    uint32_t logical_size;  // of the layout, before the registration
    uint32_t size;          // bytes the region holds once entered
    uint32_t first_logical; // the logical offset (of bank A) of region offset 0
};

// Configures the library in mode and tells what the region will hold, so
// that ranges can be checked before anything is written.
region find_region(region_kind kind, uint8_t mode);

// Makes the region writable: registers the SAS area where the region
// needs it, keeping the exception log, and computes the sizes again.
void enter_region(const region &r);

// find_region and enter_region at once, for commands without a range.
region open_region(region_kind kind, uint8_t mode);

// bad_input unless length bytes from offset lie inside the region.
void require_inside(const region &r, uint32_t offset, uint64_t length);

// Bytes from offset to the end of the region; 0 when offset is past it.
uint32_t room_from(const region &r, uint32_t offset);

// The bad_input of a range that passes the end; length_text tells its
// length ("length 5", "more than 10 bytes from standard input").
[[noreturn]] void passes_end(const region &r, uint32_t offset, const std::string &length_text);

} // namespace sramctl
