/* The public headers as a C program sees them: this file only compiles if
 * they are valid C, and its one function drives a device through them. */
#include <string.h>

#include "protocol/rb24sim_driver.h"
#include "rb24sim.h"

int rb24sim_c_roundtrip(void);

/* 0 when a write, a seek and a read through the C declarations agree. */
int rb24sim_c_roundtrip(void) {
    static const char written[] = "from C";
    char got[sizeof written];
    struct rb24sim_event events[4];
    unsigned char offset[4] = {0};
    unsigned char status[4];
    uint32_t count = 0;
    intptr_t handle;

    if (rb24sim_attach(64) != 0) {
        return 1;
    }
    handle = rb24sim_driver_open("\\\\.\\RB24_SRAM");
    if (handle <= 0 || !rb24sim_driver_write(handle, written, sizeof written, &count)) {
        return 2;
    }
    if (!rb24sim_driver_ioctl(handle, 0x22201Cu, offset, 4, status, 4, NULL) ||
        !rb24sim_driver_read(handle, got, sizeof got, &count) || count != sizeof got ||
        memcmp(got, written, sizeof got) != 0) {
        return 3;
    }
    if (rb24sim_trace(events, 4) != 4 || events[3].request != RB24SIM_READ ||
        !rb24sim_driver_close(handle)) {
        return 4;
    }
    rb24sim_detach();
    return 0;
}
