// The handful of Windows device and lock calls the library makes, declared
// for hosts without Windows; platform/platform.h says what each must do.
// critical_section.cpp defines the critical-section calls over a recursive
// mutex, slim_lock.cpp the slim reader/writer lock calls over a plain one;
// the device calls are the simulated driver's
// (device_calls_to_simulator/windows_calls.cpp).
#pragma once

#include <cstdint>
#include <pthread.h>

using BOOL = int;
using DWORD = uint32_t;
using LPDWORD = DWORD *;
using LPVOID = void *;
using LPCVOID = const void *;
using LPCSTR = const char *;
using HANDLE = void *;

struct SECURITY_ATTRIBUTES;
struct OVERLAPPED;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES *;
using LPOVERLAPPED = OVERLAPPED *;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(intptr_t{-1});
inline constexpr DWORD GENERIC_READ = 0x80000000u;
inline constexpr DWORD GENERIC_WRITE = 0x40000000u;
inline constexpr DWORD OPEN_EXISTING = 3;

struct CRITICAL_SECTION {
    pthread_mutex_t mutex;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION *;

HANDLE CreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                   DWORD disposition, DWORD flags, HANDLE template_file);
BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD in_size, LPVOID out,
                     DWORD out_size, LPDWORD returned, LPOVERLAPPED overlapped);
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD length, LPDWORD count, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD length, LPDWORD count, LPOVERLAPPED overlapped);
BOOL CloseHandle(HANDLE object);

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

// A slim lock is ready without a call: a static one initialised with
// SRWLOCK_INIT exists before any code runs.
struct SRWLOCK {
    pthread_mutex_t mutex;
};
using PSRWLOCK = SRWLOCK *;
#define SRWLOCK_INIT                                                                               \
    { PTHREAD_MUTEX_INITIALIZER }

void AcquireSRWLockExclusive(PSRWLOCK lock);
void ReleaseSRWLockExclusive(PSRWLOCK lock);
