// The RB24 driver backend: the driver protocol (protocol/rb24_protocol.h)
// over the Windows device calls, which platform/platform.h declares and
// says what each must do. On Windows they are the system's; on other hosts
// the simulated driver answers them (platform/device_calls_to_simulator).
#pragma once

#include "platform/device_backend.h"

namespace razaziz::rb24_driver {

// open is CreateFileA of \\.\RB24_SRAM for exclusive reading and writing,
// close CloseHandle, size IOCTL_SRAM_GET_SIZE, inventory
// IOCTL_SRAM_GET_INVENTORY; read_at and write_at are positioned transfers:
// IOCTL_SRAM_SET_OFFSET with the offset, then one ReadFile or WriteFile on
// the same handle. A position the driver refuses (a status other than
// rb24::offset_taken) fails the transfer before anything moves.
extern const device_backend backend;

} // namespace razaziz::rb24_driver
