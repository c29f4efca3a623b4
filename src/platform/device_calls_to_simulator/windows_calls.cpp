// The Windows device calls of a host without Windows, answered by the
// simulated RB24 driver, librb24sim, as platform/platform.h says each must
// answer: the RB24 driver backend speaks the protocol over them.
#include "platform/platform.h"
#include "protocol/rb24sim_driver.h"

namespace {

intptr_t sim_handle(HANDLE handle) {
    return reinterpret_cast<intptr_t>(handle);
}

} // namespace

HANDLE CreateFileA(LPCSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
    const intptr_t handle = rb24sim_driver_open(path);
    return handle > 0 ? reinterpret_cast<HANDLE>(handle) : INVALID_HANDLE_VALUE;
}

BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD in_size, LPVOID out,
                     DWORD out_size, LPDWORD returned, LPOVERLAPPED) {
    return rb24sim_driver_ioctl(sim_handle(device), code, in, in_size, out, out_size, returned);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD length, LPDWORD count, LPOVERLAPPED) {
    return rb24sim_driver_read(sim_handle(file), buffer, length, count);
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD length, LPDWORD count, LPOVERLAPPED) {
    return rb24sim_driver_write(sim_handle(file), buffer, length, count);
}

BOOL CloseHandle(HANDLE object) {
    return rb24sim_driver_close(sim_handle(object));
}
