/* A C program that links razaziz.dll by its import library, the way a
 * Windows program built against razaziz.h does: every function is called by
 * its decorated name and bound to the DLL's plain export. Under wine there
 * is no RB24 driver, so the device never opens and each function reports
 * what it reports without a device. Exits 0 when all of them do. */
#include <stdio.h>
#include <string.h>

#include "razaziz.h"

static int failures = 0;

static void expect(const char *call, long got, long want) {
    if (got != want) {
        printf("%s returned %ld, expected %ld\n", call, got, want);
        ++failures;
    }
}

#define EXPECT(call, want) expect(#call, (long)(call), (long)(want))

int main(void) {
    uint8_t buffer[8] = {0};
    sram_inventory record;
    sram_inventory untouched;
    memset(&record, 0x5A, sizeof record);
    untouched = record;

    EXPECT(vem_sram_size(), -1);
    EXPECT(vem_sram_access(0), 0xFF);
    EXPECT(vem_sram_inventory(&record), -1);
    if (memcmp(&record, &untouched, sizeof record) != 0) {
        printf("vem_sram_inventory changed the record without a device\n");
        ++failures;
    }
    /* Nothing configured: every locking function refuses. */
    EXPECT(vem_sram_read(0, buffer, 4), 0);
    EXPECT(vem_sram_write(0, buffer, 4), 0);
    EXPECT(vem_sram_readbyte(0), 0xFF);
    EXPECT(vem_sram_readword(0), -1);
    EXPECT(vem_sram_readdword(0), -1);
    EXPECT(vem_sram_writebyte(0, 1), 0xFF);
    EXPECT(vem_sram_writeword(0, 1), 0xFF);
    EXPECT(vem_sram_writedword(0, 1), 0xFF);
    EXPECT(vem_sram_writeexception(7), 0);
    EXPECT(vem_sram_read_SAS(0, buffer, 4), 0);
    EXPECT(vem_sram_write_SAS(0, buffer, 4), 0);
    EXPECT(vem_res_mem_registration(), 0);
    EXPECT(vem_sram_read_res(0, buffer, 4), 0);
    EXPECT(vem_sram_write_res(0, buffer, 4), 0);
    EXPECT(sram_validation_res(0, 1), 1);
    EXPECT(sram_validation_res(0, 0), 0);
    /* Tries to configure itself, which fails without a device. */
    EXPECT(vem_sas_registration(), 0);
    EXPECT(vem_sram_size(), -1);

    if (failures == 0)
        printf("razaziz.dll linked by its import library: all 19 functions answered\n");
    return failures == 0 ? 0 : 1;
}
