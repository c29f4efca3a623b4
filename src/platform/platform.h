// The seam between the library and the system: the handful of Windows
// calls the library makes, by their own names. The lock calls are the
// core's; the device calls are the RB24 driver backend's
// (rb24_driver/rb24_driver.h), which speaks the driver protocol over them,
// one of the device backends the core reaches its device through
// (device_backend.h). On Windows the calls are the system's (<windows.h>);
// on other hosts win32_on_posix/windows_api.h declares them,
// win32_on_posix/critical_section.cpp and win32_on_posix/slim_lock.cpp
// answer the lock calls over pthreads, and device_calls_to_simulator/
// answers the device calls by the simulated driver, librb24sim. The core
// never asks which platform or backend it runs on.
//
// What the library relies on, call by call. Every call is synchronous; the
// library never passes an overlapped structure, security attributes or a
// template file.
//
//   CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, null, OPEN_EXISTING,
//               0, null)
//       Opens the device named path for exclusive use. Returns a handle,
//       or INVALID_HANDLE_VALUE on failure; never null. A driver may refuse
//       a second open while one is held.
//   DeviceIoControl(handle, code, in, 4, out, out_size, &returned, null)
//       One control request of the driver protocol (protocol/rb24_protocol.h)
//       with a 4-byte input and an output of out_size bytes. TRUE when the
//       request was served and out holds its answer; FALSE on failure, out
//       then means nothing. returned is never looked at. The size and
//       inventory requests leave the transfer position alone.
//   ReadFile(handle, buffer, length, &count, null)
//   WriteFile(handle, buffer, length, &count, null)
//       Moves length bytes from the transfer position that the latest
//       IOCTL_SRAM_SET_OFFSET on the handle set, and advances it. TRUE with
//       count the bytes moved, which is never more than length (the
//       backend still clips it); fewer is a short transfer, which the
//       library treats as a failure of that request. FALSE on failure:
//       nothing can be said of the bytes of the range. Nothing else goes to
//       the handle between a set-offset request and its transfer.
//   CloseHandle(handle)
//       Gives a handle back. TRUE on success; FALSE when the handle could
//       not be closed.
//
//   InitializeCriticalSection, EnterCriticalSection, LeaveCriticalSection,
//   DeleteCriticalSection
//       The library lock: re-entrant (the owning thread may enter again and
//       leaves once per entry), never failing. Initialised before its first
//       entry and deleted only while no thread holds or waits for it.
//   AcquireSRWLockExclusive, ReleaseSRWLockExclusive (SRWLOCK, SRWLOCK_INIT)
//       The setup lock: mutual exclusion, never failing, not re-entrant
//       (the owning thread never acquires it again before it releases it).
//       A static SRWLOCK initialised with SRWLOCK_INIT is ready before any
//       code of the library runs, so it guards the first calls themselves;
//       it is never deleted.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include "platform/win32_on_posix/windows_api.h"
#endif
