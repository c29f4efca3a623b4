// The file device backend: the device calls of the host build answered by
// a file that stands for the SRAM (an NVMEM file, a PCI memory resource, a
// block or character device, or any regular file), named by the program
// through RAZAZIZ_DEVICE. The calls take the arguments of their Windows
// counterparts (platform/platform.h says what each must do); one device
// file is open at a time.
#pragma once

#include "platform/posix/windows_api.h"

namespace razaziz::file_device {

// Opens the file at path for reading and writing and takes an exclusive
// advisory lock on it, so that no other process uses it until close.
// options: null, or words joined by commas: "map" (the mapped mode) and
// "sync" (every write on stable storage before it returns); any other word
// refuses the open. INVALID_HANDLE_VALUE when the file is missing, cannot
// be read and written, is not a regular file or a device, holds no bytes,
// is locked by another process, or a device file is already open.
HANDLE open(const char *path, const char *options);

// True for the handle open() returned, while it is open.
bool owns(HANDLE handle);

BOOL control(HANDLE handle, DWORD code, LPVOID in, DWORD in_size, LPVOID out, DWORD out_size,
             LPDWORD returned);
BOOL read(HANDLE handle, LPVOID buffer, DWORD length, LPDWORD count);
BOOL write(HANDLE handle, LPCVOID buffer, DWORD length, LPDWORD count);
// Unmaps and closes the file, which releases the lock.
BOOL close(HANDLE handle);

} // namespace razaziz::file_device
