// The device calls of the host build. Each open chooses its backend: the
// device file that RAZAZIZ_DEVICE names (file_device), else the default
// device (the simulated driver). Every later call on the handle goes to the
// backend that opened it.
#include <cstdlib>

#include "platform/file_device/file_device.h"
#include "platform/posix/default_device.h"
#include "platform/posix/windows_api.h"

using namespace razaziz;

HANDLE CreateFileA(LPCSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
    const char *device_file = std::getenv("RAZAZIZ_DEVICE");
    if (device_file != nullptr && *device_file != '\0')
        return file_device::open(device_file, std::getenv("RAZAZIZ_DEVICE_OPTIONS"));
    return default_device::open(path);
}

BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD in_size, LPVOID out,
                     DWORD out_size, LPDWORD returned, LPOVERLAPPED) {
    if (file_device::owns(device))
        return file_device::control(device, code, in, in_size, out, out_size, returned);
    return default_device::control(device, code, in, in_size, out, out_size, returned);
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD length, LPDWORD count, LPOVERLAPPED) {
    if (file_device::owns(file))
        return file_device::read(file, buffer, length, count);
    return default_device::read(file, buffer, length, count);
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD length, LPDWORD count, LPOVERLAPPED) {
    if (file_device::owns(file))
        return file_device::write(file, buffer, length, count);
    return default_device::write(file, buffer, length, count);
}

BOOL CloseHandle(HANDLE object) {
    if (file_device::owns(object))
        return file_device::close(object);
    return default_device::close(object);
}
