// The device backend of the host build that serves while RAZAZIZ_DEVICE
// names no device file: the folder of src/platform that
// RAZAZIZ_DEVICE_BACKEND chose in CMake (sim_device: the simulated RB24
// driver). Its calls take the arguments of their Windows counterparts;
// platform/platform.h says what each must do.
#pragma once

#include "platform/posix/windows_api.h"

namespace razaziz::default_device {

HANDLE open(LPCSTR path);
BOOL control(HANDLE handle, DWORD code, LPVOID in, DWORD in_size, LPVOID out, DWORD out_size,
             LPDWORD returned);
BOOL read(HANDLE handle, LPVOID buffer, DWORD length, LPDWORD count);
BOOL write(HANDLE handle, LPCVOID buffer, DWORD length, LPDWORD count);
BOOL close(HANDLE handle);

} // namespace razaziz::default_device
