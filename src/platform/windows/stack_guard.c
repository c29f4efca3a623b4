/* The stack protector's guard and failure call for every Windows binary of
 * the build. mingw's own (libssp) seeds its guard through ADVAPI32's
 * CryptGenRandom, which razaziz.dll does not import; this one takes its seed
 * from KERNEL32, as MSVC's security cookie does: the time, the performance
 * counter, the process and thread ids, the tick count, and the addresses of
 * the image and of the stack (both placed at random by the loader).
 *
 * C, built without the stack protector: the seeding runs before the guard
 * is set, and the failure call must not check the guard it reports. */
#include <windows.h>

#include "platform/windows/stack_guard.h"

uintptr_t __stack_chk_guard = RAZAZIZ_STACK_GUARD_DEFAULT;

void __stack_chk_fail(void) {
    TerminateProcess(GetCurrentProcess(), STATUS_STACK_BUFFER_OVERRUN);
    __builtin_trap(); /* not reached: the process ends within the call */
}

/* splitmix64's finaliser: every bit of x reaches every bit of the result. */
static uint64_t mixed(uint64_t x) {
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

static void NTAPI seed_stack_guard(PVOID image, DWORD reason, PVOID reserved) {
    (void)reserved;
    /* Once: a guard changed later would fail every frame that holds a copy. */
    if (reason != DLL_PROCESS_ATTACH)
        return;
    FILETIME now;
    LARGE_INTEGER counter;
    GetSystemTimeAsFileTime(&now);
    QueryPerformanceCounter(&counter);
    uint64_t seed = mixed((uint64_t)now.dwHighDateTime << 32 | now.dwLowDateTime);
    seed = mixed(seed ^ (uint64_t)counter.QuadPart);
    seed = mixed(seed ^ ((uint64_t)GetCurrentProcessId() << 32 | GetCurrentThreadId()));
    seed = mixed(seed ^ GetTickCount() ^ (uintptr_t)image ^ ((uint64_t)(uintptr_t)&now << 16));
    /* A zero first byte ends a string copied over the guard before it can
     * write the rest. */
    uintptr_t guard = (uintptr_t)(seed ^ (seed >> 32)) & ~(uintptr_t)0xFF;
    __stack_chk_guard = guard != 0 ? guard : RAZAZIZ_STACK_GUARD_DEFAULT & ~(uintptr_t)0xFF;
}

/* The loader calls an image's TLS callbacks with DLL_PROCESS_ATTACH before
 * its entry point, so before the C runtime's start-up, any constructor,
 * DllMain or main: before any protected function of the image runs. mingw's
 * runtime gives every image a TLS directory whose callbacks are the
 * .CRT$XL* entries in name order; its own is .CRT$XLC. */
__attribute__((section(".CRT$XLB"), used)) const PIMAGE_TLS_CALLBACK razaziz_stack_guard_seeding =
    seed_stack_guard;
