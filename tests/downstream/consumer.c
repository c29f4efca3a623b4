/* A program built against an installed razaziz the way an application is.
 * Run where there is no device, it prints each function's result that
 * differs from razaziz.h's and exits 0 when none does; run as "consumer
 * device" where the device is present, it does the same for a write and its
 * read-back. */
#include <stdio.h>
#include <string.h>

#include "consumer_checks.h"
#include "razaziz.h"

static void report(const char *call, long got, long want) {
    printf("%s returned %ld, expected %ld\n", call, got, want);
}

int main(int argc, char **argv) {
    const int on_device = argc == 2 && strcmp(argv[1], "device") == 0;
    if ((on_device ? device_failures(report) : no_device_failures(report)) != 0)
        return 1;
    printf("razaziz %s: %s\n", RAZAZIZ_VERSION_TEXT,
           on_device ? "a write and its read-back through the device"
                     : "all 19 functions answered as without a device");
    return 0;
}
