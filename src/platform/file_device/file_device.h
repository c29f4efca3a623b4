// The file device backend: a file stands for the SRAM (an NVMEM file, a PCI
// memory resource, a block or character device, or any regular file),
// named by the program through RAZAZIZ_DEVICE, with the words of
// RAZAZIZ_DEVICE_OPTIONS. One device file is open at a time.
#pragma once

#include "platform/device_backend.h"

namespace razaziz::file_device {

// True while RAZAZIZ_DEVICE names a file: the file is then the device.
bool named();

// open opens the file RAZAZIZ_DEVICE names for reading and writing and
// takes an exclusive advisory lock on it, so that no other process uses it
// until close. RAZAZIZ_DEVICE_OPTIONS: unset, or words joined by commas:
// "map" (the mapped mode) and "sync" (every write on stable storage before
// it returns); any other word refuses the open. The open fails when the
// file is missing, cannot be read and written, is not a regular file or a
// device, holds no bytes, is locked by another process, or a device file is
// already open.
//
// size and inventory answer what the open found: the file's size (at most
// the 2^32 - 1 a size can tell) and texts that tell the file. A transfer
// is one pread or pwrite (carried on when a signal interrupts it or the
// kernel moves fewer bytes), or in the mapped mode aligned 32-bit loads and
// stores, but for writes to a mapping of the page cache (any file but
// sysfs's memory resources and memory device nodes), which are memcpy; such
// a mapping also serves the one-pass mirrored transfers, decoding straight
// out of it and encoding straight into it. A range that runs past the
// device's end moves the bytes up to it. close unmaps and closes the file,
// which gives the lock back.
extern const device_backend backend;

} // namespace razaziz::file_device
