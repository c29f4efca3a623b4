// The requests the library sends the RB24 SRAM driver. All are synchronous
// and go over one handle.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "protocol/rb24_protocol.h"

namespace razaziz::driver {

// CreateFileA of the device for exclusive read and write; INVALID_HANDLE_VALUE on failure.
HANDLE open_device();
// CloseHandle. False when the handle could not be closed: it is still open.
bool close_device(HANDLE device);

// IOCTL_SRAM_GET_SIZE. False when the call fails.
bool query_size(HANDLE device, uint32_t &size);

// IOCTL_SRAM_GET_INVENTORY into the 192-byte reply. False when the call fails.
bool query_inventory(HANDLE device, uint8_t (&reply)[rb24::inventory_reply_size]);

// A positioned transfer: IOCTL_SRAM_SET_OFFSET with the device offset, then one
// ReadFile or WriteFile of length bytes. False when the positioning call fails
// or the driver refuses the offset (then nothing is transferred), or when the
// transfer call fails; count is the number of bytes the driver moved.
bool positioned_read(HANDLE device, uint32_t offset, void *dst, uint32_t length, uint32_t &count);
bool positioned_write(HANDLE device, uint32_t offset, const void *src, uint32_t length,
                      uint32_t &count);

} // namespace razaziz::driver
