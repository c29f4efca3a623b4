// The DLL's device calls stay KERNEL32's own: CreateFileA of \\.\RB24_SRAM,
// DeviceIoControl, ReadFile, WriteFile and CloseHandle go through the
// system's I/O path to the reference kernel driver, as on a user's machine.
#include "device_calls.h"

void route_device_calls(HMODULE) {}
