/* basic_usage: how an application keeps a record in the SRAM with razaziz.
 *
 * It configures the mirrored layout, sets the SAS area apart, stores a
 * record and reads it back, appends an exception code to the log, reads the
 * log, and releases the library. Every step uses only the functions of
 * razaziz.h. On Linux the simulated driver serves the image file named by
 * $RB24SIM_IMAGE; on Windows the driver serves the SRAM itself. */
#include <stdio.h>
#include <string.h>

#include "razaziz.h"

/* The application's record, stored at logical offset 0. */
struct settings_record {
    uint32_t magic;
    uint16_t version;
    uint16_t boot_count;
    char owner[24];
};

#define RECORD_OFFSET 0u
#define RECORD_MAGIC 0x52415A31u /* "1ZAR": marks a record as written */
#define STARTED_CODE 0x42u       /* the exception code this program logs */
#define LOG_BYTES 128u           /* count byte and 127 slots */

/* Every word stored twice, compared on reads; every write read back. */
#define APP_MODE (SRAM_MODE_MIRROR | SRAM_MODE_VERIFY)

static int fail(const char *what) {
    fprintf(stderr, "basic_usage: %s failed\n", what);
    return 1;
}

int main(void) {
    struct settings_record record;
    struct settings_record back;
    uint8_t log[LOG_BYTES];
    int32_t usable;
    unsigned slot;

    /* 1. Configure: opens the device, loads the shadow, sizes the store. */
    if (vem_sram_access(APP_MODE) != 0)
        return fail("vem_sram_access");

    /* 2. Set the SAS area apart. The registration empties the exception log;
     *    the usable size shrinks by 4096 at the next sizing. */
    vem_sas_registration();
    usable = vem_sram_size();
    if (usable < (int32_t)sizeof record)
        return fail("vem_sram_size");
    printf("usable size: %ld bytes\n", (long)usable);

    /* 3. Write a record and read it back. Block transfers return the length. */
    memset(&record, 0, sizeof record);
    record.magic = RECORD_MAGIC;
    record.version = 1;
    record.boot_count = 7;
    strcpy(record.owner, "basic_usage example");
    if (vem_sram_write(RECORD_OFFSET, &record, sizeof record) != (int32_t)sizeof record)
        return fail("vem_sram_write");
    if (vem_sram_read(RECORD_OFFSET, &back, sizeof back) != (int32_t)sizeof back)
        return fail("vem_sram_read");
    if (memcmp(&record, &back, sizeof record) != 0)
        return fail("comparing the record read back");
    printf("record: magic 0x%08lx, version %u, boot count %u, owner \"%s\"\n",
           (unsigned long)back.magic, (unsigned)back.version, (unsigned)back.boot_count,
           back.owner);

    /* A single value works the same way: scalar reads return the value. */
    if (vem_sram_readword(RECORD_OFFSET + 6) != record.boot_count)
        return fail("vem_sram_readword");

    /* 4. Append an exception code to the log in the SAS area. */
    vem_sram_writeexception(STARTED_CODE);

    /* 5. Read the log back: the count byte names the slot written last. */
    if (vem_sram_read_SAS(0, log, LOG_BYTES) != (int32_t)LOG_BYTES)
        return fail("vem_sram_read_SAS");
    printf("exception log: %u code(s):", (unsigned)log[0]);
    for (slot = 1; slot <= log[0] && slot < LOG_BYTES; ++slot)
        printf(" 0x%02x", (unsigned)log[slot]);
    printf("\n");
    if (log[0] != 1 || log[1] != STARTED_CODE)
        return fail("reading the exception log");

    /* 6. Release: the library configures once more, then frees its buffers
     *    and closes the link. SRAM_MODE_DIRECT keeps that configuring to
     *    one size request: no shadow is loaded only to be freed. */
    if (vem_sram_access(SRAM_MODE_DIRECT | SRAM_MODE_RELEASE) != 0)
        return fail("releasing the library");
    printf("released\n");
    return 0;
}
