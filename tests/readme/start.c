/* The start.c of README.md's MSVC lines: a program for the MSVC ABI with no
 * C runtime, so its own entry point, whose result is the exit code: 0 when
 * the library answers as razaziz.h says it does without a device. */
#include "razaziz.h"

int start(void) {
    return vem_sram_size() == RAZAZIZ_NO_DEVICE ? 0 : 1;
}
