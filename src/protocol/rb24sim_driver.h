/* The driver side of the simulated RB24 SRAM driver, as librb24sim exports
 * it: the calls that stand behind CreateFileA, DeviceIoControl, ReadFile,
 * WriteFile and CloseHandle when the library runs on the simulated device.
 * The host build's device backend and the Windows test harness call them.
 * Each returns as its Windows counterpart reports: open a handle above 0 or
 * -1, the others 1 on success and 0 on failure. Every call is one request
 * of the simulator's trace. */
#ifndef RB24SIM_DRIVER_H
#define RB24SIM_DRIVER_H

#include <stdint.h>

#include "rb24sim.h"

#ifdef __cplusplus
extern "C" {
#endif

RB24SIM_API intptr_t rb24sim_driver_open(const char *path);
RB24SIM_API int rb24sim_driver_ioctl(intptr_t handle, uint32_t code, const void *in,
                                     uint32_t in_size, void *out, uint32_t out_size,
                                     uint32_t *returned);
RB24SIM_API int rb24sim_driver_read(intptr_t handle, void *buffer, uint32_t length,
                                    uint32_t *count);
RB24SIM_API int rb24sim_driver_write(intptr_t handle, const void *buffer, uint32_t length,
                                     uint32_t *count);
RB24SIM_API int rb24sim_driver_close(intptr_t handle);

#ifdef __cplusplus
}
#endif

#endif
