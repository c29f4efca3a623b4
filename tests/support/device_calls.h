// How razaziz.dll under test reaches its device, chosen by the file a test
// program links: device_calls_to_simulator.cpp redirects its KERNEL32 device
// calls to the simulated driver linked into the program;
// device_calls_to_system.cpp leaves them to the system, which takes them to
// the reference kernel driver.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// Called on every fresh load of the DLL, before any of its functions.
void route_device_calls(HMODULE dll);
