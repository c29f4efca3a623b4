/* round_trip: an application of the library that stores, verifies and
 * reads back data in every layout on whatever device the library opens,
 * and prints what it read, so that runs on different devices compare line
 * by line. Each layout starts from a zeroed device; its data is read back
 * from the shadow, then again from the device after a release.
 *
 *   round_trip          the device the environment chooses: the file that
 *                       RAZAZIZ_DEVICE names, else the simulated driver
 *   round_trip --memfd  an in-memory file of 1 MiB made here, named to the
 *                       library by RAZAZIZ_DEVICE as /proc/self/fd/N
 *
 * Exit status 0 when every read gave back what was written. */
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include "razaziz.h"

#define DEVICE_SIZE (1024u * 1024u)
#define BLOCK 1000u
#define AREA_BYTES 64u

static uint8_t device[DEVICE_SIZE];

struct layout {
    const char *name;
    uint32_t mode;
};

static const struct layout layouts[] = {
    {"plain", 0}, {"mirror", SRAM_MODE_MIRROR}, {"dual", SRAM_MODE_DUAL}};

static int failed(const char *layout, const char *what) {
    printf("%s: %s failed\n", layout, what);
    return 1;
}

static void fill(uint8_t *bytes, uint32_t length, uint8_t seed) {
    uint32_t i;
    for (i = 0; i < length; ++i)
        bytes[i] = (uint8_t)(seed + i * 7u + (i >> 8) * 13u);
}

/* The whole raw device through the plain layout: the logical store, and the
 * SAS area above it once a registration set it apart. */
static int raw_device(int writing) {
    int32_t store;
    uint32_t above;
    if (vem_sram_access(SRAM_MODE_DIRECT) != 0 || (store = vem_sram_size()) <= 0)
        return 0;
    above = DEVICE_SIZE - (uint32_t)store;
    if (writing)
        return vem_sram_write(0, device, (uint32_t)store) == store &&
               (above == 0 || vem_sram_write_SAS(0, device + store, above) == (int32_t)above);
    return vem_sram_read(0, device, (uint32_t)store) == store &&
           (above == 0 || vem_sram_read_SAS(0, device + store, above) == (int32_t)above);
}

/* FNV-1a of the whole raw device. */
static int device_checksum(uint32_t *sum) {
    uint32_t i;
    if (!raw_device(0))
        return 0;
    *sum = 2166136261u;
    for (i = 0; i < DEVICE_SIZE; ++i)
        *sum = (*sum ^ device[i]) * 16777619u;
    return 1;
}

/* Everything written, read back in the current configuration. */
static int reads_back(const struct layout *l, uint32_t usable, const char *from) {
    uint8_t block[BLOCK], want[BLOCK], area[AREA_BYTES], want_area[AREA_BYTES], log[3];
    fill(want, BLOCK, 11);
    if (vem_sram_read(1, block, BLOCK) != (int32_t)BLOCK || memcmp(block, want, BLOCK) != 0)
        return failed(l->name, "reading the first block");
    if (vem_sram_read(usable / 2 + 3, block, BLOCK) != (int32_t)BLOCK ||
        memcmp(block, want, BLOCK) != 0)
        return failed(l->name, "reading the second block");
    if (vem_sram_readbyte(usable - 1) != 0xA5 || vem_sram_readword(2000) != 0xBEEF ||
        vem_sram_readdword(3000) != 0x12345678)
        return failed(l->name, "reading the scalars");
    fill(want_area, AREA_BYTES, 77);
    if (vem_sram_read_SAS(256, area, AREA_BYTES) != (int32_t)AREA_BYTES ||
        memcmp(area, want_area, AREA_BYTES) != 0)
        return failed(l->name, "reading the SAS area");
    if (vem_sram_read_res(16, area, AREA_BYTES) != (int32_t)AREA_BYTES ||
        memcmp(area, want_area, AREA_BYTES) != 0)
        return failed(l->name, "reading the reserved block");
    if (vem_sram_read_SAS(0, log, sizeof log) != (int32_t)sizeof log || log[0] != 2 ||
        log[1] != 0x42 || log[2] != 0x43)
        return failed(l->name, "reading the exception log");
    printf("%s: %s: usable %ld, blocks, scalars, SAS area, reserved block and log as written\n",
           l->name, from, (long)usable);
    return 0;
}

static int store(const struct layout *l, uint32_t *usable) {
    uint8_t block[BLOCK], area[AREA_BYTES];
    int32_t size;
    if (vem_sram_access(l->mode | SRAM_MODE_VERIFY) != 0)
        return failed(l->name, "configuring");
    vem_sas_registration();
    size = vem_sram_size();
    if (size <= (int32_t)(2 * BLOCK + 8))
        return failed(l->name, "sizing");
    *usable = (uint32_t)size;
    fill(block, BLOCK, 11);
    fill(area, AREA_BYTES, 77);
    if (vem_sram_write(1, block, BLOCK) != (int32_t)BLOCK ||
        vem_sram_write(*usable / 2 + 3, block, BLOCK) != (int32_t)BLOCK)
        return failed(l->name, "writing the blocks");
    if (vem_sram_writebyte(*usable - 1, 0xA5) != 0 || vem_sram_writeword(2000, 0xBEEF) != 0 ||
        vem_sram_writedword(3000, 0x12345678) != 0)
        return failed(l->name, "writing the scalars");
    if (vem_sram_write_SAS(256, area, AREA_BYTES) != (int32_t)AREA_BYTES ||
        vem_sram_write_res(16, area, AREA_BYTES) != (int32_t)AREA_BYTES)
        return failed(l->name, "writing the SAS area and the reserved block");
    vem_sram_writeexception(0x42);
    vem_sram_writeexception(0x43);
    return 0;
}

static int round_trip(const struct layout *l) {
    uint32_t usable = 0;
    uint32_t sum = 0;
    memset(device, 0, DEVICE_SIZE);
    if (!raw_device(1))
        return failed(l->name, "zeroing the device");
    if (store(l, &usable) != 0 || reads_back(l, usable, "from the shadow") != 0)
        return 1;
    /* A release, then the device itself serves every read. */
    if (vem_sram_access(l->mode | SRAM_MODE_RELEASE) != 0 ||
        vem_sram_access(l->mode | SRAM_MODE_DIRECT) != 0 || vem_sram_size() != (int32_t)usable ||
        reads_back(l, usable, "from the device") != 0)
        return 1;
    if (!device_checksum(&sum))
        return failed(l->name, "reading the raw device");
    printf("%s: device checksum %08lx\n", l->name, (unsigned long)sum);
    return 0;
}

static int make_memory_device(void) {
    char path[64];
    const int fd = memfd_create("round_trip", 0);
    if (fd < 0 || ftruncate(fd, DEVICE_SIZE) != 0)
        return 0;
    snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
    return setenv("RAZAZIZ_DEVICE", path, 1) == 0;
}

int main(int argc, char **argv) {
    size_t i;
    int failures = 0;
    if (argc > 1 && strcmp(argv[1], "--memfd") == 0 && !make_memory_device()) {
        fprintf(stderr, "round_trip: no in-memory file\n");
        return 2;
    }
    for (i = 0; i < sizeof layouts / sizeof layouts[0]; ++i)
        failures += round_trip(&layouts[i]);
    vem_sram_access(SRAM_MODE_DIRECT | SRAM_MODE_RELEASE);
    return failures == 0 ? 0 : 1;
}
