/* The app.c of README.md's "Using the library", as scripts/readme-commands.sh
 * builds it by each command there: a program that includes razaziz.h and
 * calls the library. It runs where there is no device, and exits 0 when the
 * library answers as razaziz.h says it then does. */
#include <stdio.h>

#include "razaziz.h"

int main(void) {
    int32_t size = vem_sram_size();
    printf("razaziz %s: vem_sram_size() = %d\n", RAZAZIZ_VERSION_TEXT, (int)size);
    return size == RAZAZIZ_NO_DEVICE ? 0 : 1;
}
