/* The consumer for the MSVC ABI, linked by lld-link against razaziz.lib
 * without a C runtime: its own entry points, whose result is the exit code
 * (the number of results that differ from the expected ones). One program
 * is linked with each: start where there is no device, start_device where
 * the device is present. */
#include "consumer_checks.h"

int start(void) {
    return no_device_failures(0);
}

int start_device(void) {
    return device_failures(0);
}
