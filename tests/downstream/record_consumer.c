/* A program built against an installed razaziz_record, run where there is
 * no device: the record library is found, linked and loaded with razaziz,
 * sizes an area without calling anything, and finds no room for it on a
 * store of 0 bytes. Exits 0 when both results are the header's. */
#include <stdio.h>

#include "razaziz_record.h"

int main(void) {
    const razaziz_record_area area = {0, razaziz_record_size(0)};
    razaziz_record_status status;
    uint8_t buffer[4];
    if (area.size != 2 * RAZAZIZ_RECORD_HEADER_SIZE) {
        printf("razaziz_record_size(0) returned %lu\n", (unsigned long)area.size);
        return 1;
    }
    status = razaziz_record_read(&area, buffer, sizeof buffer, NULL);
    if (status != RAZAZIZ_RECORD_BAD_AREA) {
        printf("razaziz_record_read returned %d, expected RAZAZIZ_RECORD_BAD_AREA\n", (int)status);
        return 1;
    }
    printf("razaziz_record: an area of %lu bytes finds no room without a device\n",
           (unsigned long)area.size);
    return 0;
}
