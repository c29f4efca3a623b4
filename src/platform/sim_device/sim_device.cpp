// The simulated device backend: the host build's default device, answered
// by the simulated RB24 driver, librb24sim.
#include "platform/posix/default_device.h"
#include "protocol/rb24sim_driver.h"

namespace razaziz::default_device {

namespace {

// The simulator's handles are plain integers carried inside HANDLE; they are converted back here
// and never dereferenced.
intptr_t sim_handle(HANDLE handle) {
    return reinterpret_cast<intptr_t>(handle);
}

} // namespace

// The simulator reports failure as -1 and success as a value above 0. Anything else, 0 included,
// becomes INVALID_HANDLE_VALUE, so callers need just the one Windows check.
HANDLE open(LPCSTR path) {
    const intptr_t handle = rb24sim_driver_open(path);
    return handle > 0 ? reinterpret_cast<HANDLE>(handle) : INVALID_HANDLE_VALUE;
}

// The simulator's 1 or 0 passes through unchanged as the BOOL.
BOOL control(HANDLE handle, DWORD code, LPVOID in, DWORD in_size, LPVOID out, DWORD out_size,
             LPDWORD returned) {
    return rb24sim_driver_ioctl(sim_handle(handle), code, in, in_size, out, out_size, returned);
}

BOOL read(HANDLE handle, LPVOID buffer, DWORD length, LPDWORD count) {
    return rb24sim_driver_read(sim_handle(handle), buffer, length, count);
}

BOOL write(HANDLE handle, LPCVOID buffer, DWORD length, LPDWORD count) {
    return rb24sim_driver_write(sim_handle(handle), buffer, length, count);
}

BOOL close(HANDLE handle) {
    return rb24sim_driver_close(sim_handle(handle));
}

} // namespace razaziz::default_device
