/* The consumer for the MSVC ABI, linked by lld-link against razaziz.lib
 * without a C runtime: its own entry point, whose result is the exit code
 * (the number of results that differ from razaziz.h's). */
#include "no_device_checks.h"

int start(void) {
    return no_device_failures(0);
}
