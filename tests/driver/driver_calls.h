// The five calls of a driver as the library makes them, in the simulated
// driver's form (protocol/rb24sim_driver.h): the simulator's own, and the
// system's, which reach the reference kernel driver through CreateFileA,
// DeviceIoControl, ReadFile, WriteFile and CloseHandle. Each returns as the
// simulator's does: a handle above 0 or -1, else 1 on success and 0 on
// failure, with counts of 0 after a failure.
#pragma once

#include <cstdint>

struct driver_calls {
    intptr_t (*open)(const char *path);
    int (*ioctl)(intptr_t handle, uint32_t code, const void *in, uint32_t in_size, void *out,
                 uint32_t out_size, uint32_t *returned);
    int (*read)(intptr_t handle, void *buffer, uint32_t length, uint32_t *count);
    int (*write)(intptr_t handle, const void *buffer, uint32_t length, uint32_t *count);
    int (*close)(intptr_t handle);
};

extern const driver_calls simulated_driver_calls;
extern const driver_calls system_driver_calls;
