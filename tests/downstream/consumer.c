/* A program built against an installed razaziz the way an application is,
 * run where there is no device: it prints each function's result that
 * differs from razaziz.h's and exits 0 when none does. */
#include <stdio.h>

#include "no_device_checks.h"
#include "razaziz.h"

static void report(const char *call, long got, long want) {
    printf("%s returned %ld, expected %ld\n", call, got, want);
}

int main(void) {
    if (no_device_failures(report) != 0)
        return 1;
    printf("razaziz %s: all 19 functions answered as without a device\n", RAZAZIZ_VERSION_TEXT);
    return 0;
}
