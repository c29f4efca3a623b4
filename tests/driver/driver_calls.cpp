/*
 * Two tables of the same five calls let one test drive either the simulated driver or the Windows
 * one by swapping the table. Handles travel as intptr_t and become a HANDLE again just before each
 * system call. Reads, writes and control requests end in one helper, which turns the system's BOOL
 * into 1 or 0 and settles the count.
 */
#include "driver_calls.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "protocol/rb24sim_driver.h"

namespace {

HANDLE as_handle(intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// A count the system leaves unset after a failure reads as 0.
int reported(BOOL ok, DWORD n, uint32_t *count) {
    if (count != nullptr)
        *count = ok ? static_cast<uint32_t>(n) : 0;
    return ok ? 1 : 0;
}

intptr_t system_open(const char *path) {
    const HANDLE handle =
        CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<intptr_t>(handle);
}

int system_ioctl(intptr_t handle, uint32_t code, const void *in, uint32_t in_size, void *out,
                 uint32_t out_size, uint32_t *returned) {
    // The count lands in a local first, so the caller may pass a null pointer for it.
    DWORD n = 0;
    // DeviceIoControl takes its input through a non-const pointer, hence the cast; the null last
    // argument asks for no overlapped operation.
    const BOOL ok = DeviceIoControl(as_handle(handle), code, const_cast<void *>(in), in_size, out,
                                    out_size, &n, nullptr);
    return reported(ok, n, returned);
}

int system_read(intptr_t handle, void *buffer, uint32_t length, uint32_t *count) {
    DWORD n = 0;
    const BOOL ok = ReadFile(as_handle(handle), buffer, length, &n, nullptr);
    return reported(ok, n, count);
}

int system_write(intptr_t handle, const void *buffer, uint32_t length, uint32_t *count) {
    DWORD n = 0;
    const BOOL ok = WriteFile(as_handle(handle), buffer, length, &n, nullptr);
    return reported(ok, n, count);
}

int system_close(intptr_t handle) {
    return CloseHandle(as_handle(handle)) ? 1 : 0;
}

} // namespace

const driver_calls simulated_driver_calls = {rb24sim_driver_open, rb24sim_driver_ioctl,
                                             rb24sim_driver_read, rb24sim_driver_write,
                                             rb24sim_driver_close};

const driver_calls system_driver_calls = {system_open, system_ioctl, system_read, system_write,
                                          system_close};
