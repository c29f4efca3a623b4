/* Every function called by its decorated name on Windows, bound to the
 * DLL's plain export by the import library. Without a device (no RB24
 * driver under wine, no RB24SIM_IMAGE on Linux) nothing opens, and each
 * function reports what it reports without a device; with one, data goes
 * to the device and comes back. */
#include "consumer_checks.h"

#include "razaziz.h"

static int check(check_report report, const char *call, long got, long want) {
    if (got == want)
        return 0;
    if (report)
        report(call, got, want);
    return 1;
}

#define EXPECT(call, want) failures += check(report, #call, (long)(call), (long)(want))

/* Byte by byte: no memset or memcmp from a C library. */
static void fill(void *bytes, unsigned char value, unsigned length) {
    unsigned char *at = (unsigned char *)bytes;
    unsigned i;
    for (i = 0; i < length; ++i)
        at[i] = value;
}

static long differing_bytes(const void *a, const void *b, unsigned length) {
    const unsigned char *x = (const unsigned char *)a;
    const unsigned char *y = (const unsigned char *)b;
    long count = 0;
    unsigned i;
    for (i = 0; i < length; ++i)
        count += x[i] != y[i];
    return count;
}

int no_device_failures(check_report report) {
    int failures = 0;
    uint8_t buffer[8];
    sram_inventory record;
    sram_inventory untouched;
    fill(buffer, 0, sizeof buffer);
    fill(&record, 0x5A, sizeof record);
    fill(&untouched, 0x5A, sizeof untouched);

    EXPECT(vem_sram_size(), RAZAZIZ_NO_DEVICE);
    EXPECT(vem_sram_access(0), RAZAZIZ_FAILED_BYTE);
    EXPECT(vem_sram_inventory(&record), RAZAZIZ_NO_DEVICE);
    EXPECT(differing_bytes(&record, &untouched, sizeof record), 0);
    /* Nothing configured: every locking function refuses. */
    EXPECT(vem_sram_read(0, buffer, 4), 0);
    EXPECT(vem_sram_write(0, buffer, 4), 0);
    EXPECT(vem_sram_readbyte(0), RAZAZIZ_FAILED_BYTE);
    EXPECT(vem_sram_readword(0), RAZAZIZ_FAILED_VALUE);
    EXPECT(vem_sram_readdword(0), RAZAZIZ_FAILED_VALUE);
    EXPECT(vem_sram_writebyte(0, 1), RAZAZIZ_FAILED_BYTE);
    EXPECT(vem_sram_writeword(0, 1), RAZAZIZ_FAILED_BYTE);
    EXPECT(vem_sram_writedword(0, 1), RAZAZIZ_FAILED_BYTE);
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
    EXPECT(vem_sram_size(), RAZAZIZ_NO_DEVICE);
    return failures;
}

int device_failures(check_report report) {
    int failures = 0;
    uint8_t data[16];
    uint8_t back[16];
    sram_inventory record;
    unsigned i;
    for (i = 0; i < sizeof data; ++i)
        data[i] = (uint8_t)(0xA0 + 7 * i);
    fill(back, 0, sizeof back);

    EXPECT(vem_sram_access(SRAM_MODE_DIRECT), 0);
    EXPECT(vem_sram_size() > 0, 1);
    EXPECT(vem_sram_write(0x100, data, sizeof data), sizeof data);
    EXPECT(vem_sram_read(0x100, back, sizeof back), sizeof back);
    EXPECT(differing_bytes(data, back, sizeof data), 0);
    /* The mirrored layout with its in-memory copy loaded, each write read back. */
    EXPECT(vem_sram_access(SRAM_MODE_MIRROR | SRAM_MODE_VERIFY), 0);
    EXPECT(vem_sram_writedword(0x200, 0x12345678), 0);
    EXPECT(vem_sram_readdword(0x200), 0x12345678);
    EXPECT(vem_sram_inventory(&record), 0);
    EXPECT(vem_sram_access(SRAM_MODE_DIRECT | SRAM_MODE_RELEASE), 0);
    return failures;
}
