// The seam between the library and the system: the handful of Windows
// device and lock calls the core makes, by their own names. On Windows they
// are the system's (<windows.h>); on other hosts posix/windows_api.h
// declares them, posix/critical_section.cpp and posix/slim_lock.cpp answer
// the lock calls, and posix/device_calls.cpp the device calls through one of
// two backends, each a folder beside this one. CreateFileA chooses, at every
// open:
//   file_device/  when the environment variable RAZAZIZ_DEVICE names a file:
//                 that file is the SRAM (an NVMEM file, a PCI memory
//                 resource, a block or character device, any file), held
//                 under an exclusive flock from the open to the close;
//                 RAZAZIZ_DEVICE_OPTIONS=map maps it and moves aligned
//                 32-bit words, =sync puts every write on stable storage
//                 before it returns (both: map,sync);
//   the default   otherwise: the folder RAZAZIZ_DEVICE_BACKEND chose in
//                 CMake, sim_device/ (the simulated driver, librb24sim).
// Every later call on a handle goes to the backend that opened it. The
// core never asks which platform or backend it runs on.
//
// What the core relies on, call by call. Every call is synchronous; the
// core never passes an overlapped structure, security attributes or a
// template file.
//
//   CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, null, OPEN_EXISTING,
//               0, null)
//       Opens the device named path for exclusive use. Returns a handle,
//       or INVALID_HANDLE_VALUE on failure; never null. A backend may refuse
//       a second open while one is held.
//   DeviceIoControl(handle, code, in, 4, out, out_size, &returned, null)
//       One control request of the driver protocol (protocol/rb24_protocol.h)
//       with a 4-byte input and an output of out_size bytes. TRUE when the
//       request was served and out holds its answer; FALSE on failure, out
//       then means nothing. The core never looks at returned. The size and
//       inventory requests leave the transfer position alone.
//   ReadFile(handle, buffer, length, &count, null)
//   WriteFile(handle, buffer, length, &count, null)
//       Moves length bytes from the transfer position that the latest
//       IOCTL_SRAM_SET_OFFSET on the handle set, and advances it. TRUE with
//       count the bytes moved, which is never more than length (the core
//       still clips it); fewer is a short transfer, which the core treats
//       as a failure of that request. FALSE on failure: nothing can be
//       said of the bytes of the range. The core makes nothing else on the
//       handle between a set-offset request and its transfer.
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
#include "platform/posix/windows_api.h"
#endif
