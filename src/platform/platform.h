// The seam between the library and the system. The core calls the Windows
// device and lock functions by their own names: on Windows they are the
// system's, elsewhere our own layer provides them over the simulated driver.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include "platform/posix/windows_api.h"
#endif
