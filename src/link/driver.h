// The requests the library makes of its device, through the table of the
// backend that opened it (platform/device_backend.h says what each does).
// All are synchronous and go to the one device the library holds.
#pragma once

#include <cstdint>

#include "core/state.h"
#include "protocol/rb24_protocol.h"

namespace razaziz::driver {

// Opens the device through the backend that serves this open
// (platform/device_choice.h). False when it cannot be opened; device then
// holds nothing.
bool open_device(held_device &device);
// Gives the handle back. False when it could not be closed: device still
// holds it.
bool close_device(held_device &device);

// The size request. False when it fails.
bool query_size(const held_device &device, uint32_t &size);

// The inventory request, into the 192-byte reply. False when it fails.
bool query_inventory(const held_device &device, uint8_t (&reply)[rb24::inventory_reply_size]);

// length bytes at a device offset. False when the transfer fails; count is
// the number of bytes the device moved (0 after a failure).
bool read_at(const held_device &device, uint32_t offset, void *dst, uint32_t length,
             uint32_t &count);
bool write_at(const held_device &device, uint32_t offset, const void *src, uint32_t length,
              uint32_t &count);

} // namespace razaziz::driver
