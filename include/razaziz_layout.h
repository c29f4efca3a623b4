/*
 * razaziz_layout.h: where the library keeps data on the device.
 *
 * For applications and tools that look at the raw device bytes (dumps,
 * checks, repairs) and must find what the library reads and writes. The
 * library itself takes every layout fact from here, so the two cannot
 * disagree. docs/device-layout.md draws the same facts as pictures.
 *
 * Terms
 *   device size    S, the SRAM's size in bytes as the driver reports it.
 *   logical offset a caller's position in the store (razaziz.h).
 *   engine offset  a logical offset of one bank: the caller's offset, or
 *                  in the dual-bank layout that offset plus the bank
 *                  distance for bank B.
 *   device offset  a byte offset on the device.
 *
 * Layouts
 *   plain     logical byte o is device byte o.
 *   mirrored  the 16-bit word at even logical offset o lives in the device
 *             double-word at 2*o, stored twice as the little-endian value
 *             w | w << 16: copy 1 in its bytes 0-1, copy 2 in 2-3. Logical
 *             byte o is device byte 2*o - (o & 1), its copy 2 bytes above.
 *   dual      the mirrored layout in two banks, bank A in the lower half of
 *             the device and bank B in the upper; logical offset o of bank B
 *             is engine offset o + razaziz_bank_distance(S).
 *
 * Everything here is a plain inline function or constant; nothing needs the
 * library to be loaded. All multi-byte values are little-endian.
 */
#ifndef RAZAZIZ_LAYOUT_H
#define RAZAZIZ_LAYOUT_H

#include <stdint.h>

#include "razaziz.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Byte order: the device's, the driver's buffers' and every layout's */

static inline uint16_t razaziz_load_le16(const uint8_t *p) {
    return (uint16_t)(p[0] | (p[1] << 8));
}

static inline uint32_t razaziz_load_le32(const uint8_t *p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

static inline void razaziz_store_le16(uint8_t *p, uint32_t value) {
    p[0] = (uint8_t)value;
    p[1] = (uint8_t)(value >> 8);
}

static inline void razaziz_store_le32(uint8_t *p, uint32_t value) {
    razaziz_store_le16(p, value);
    razaziz_store_le16(p + 2, value >> 16);
}

/* ---- Layouts ------------------------------------------------------------ */

/* Every function here that depends on the layout switches on it without a
 * default, so a new layout is a compile warning (an error in our builds) at
 * each of them, and so does every place in the library and in sramctl that
 * chooses by the layout (the library's read route among them, which the
 * layout maps to by a switch). Places the compiler cannot reach keep the
 * same facts and change with a new layout too: the mode bits that choose a
 * layout (razaziz_layout_of here, sramctl's mode names and layout bits in
 * tools/sramctl/mode_names.cpp), the tests' layout models
 * (tests/support/sram_fixture.cpp, tests/transfer/transfer_support.h,
 * tests/regions/layout_model.h, the picture in tests/sramctl/sramctl_case.h)
 * and their lists of layouts (tests/threads/, tests/transfer/, the C
 * facts in tests/sramctl/layout_facts_check.c), the mode bits of the Python
 * package (python/razaziz/mode.py), the benchmarks' layouts
 * (bench/transfer_bench.cpp, bench/instruction_counts.cpp), the pictures of
 * docs/device-layout.md, and the fuzz target's device model
 * (fuzz/device_bytes.h). */
enum razaziz_layout {
    RAZAZIZ_LAYOUT_PLAIN,    /* one device byte per logical byte */
    RAZAZIZ_LAYOUT_MIRRORED, /* every word twice in one device double-word */
    RAZAZIZ_LAYOUT_DUAL      /* the mirrored layout in two banks */
};

/* The layout a mode byte of vem_sram_access chooses: SRAM_MODE_DUAL first,
 * then SRAM_MODE_MIRROR or SRAM_MODE_NOCHECK, else plain. */
static inline enum razaziz_layout razaziz_layout_of(uint32_t mode) {
    if (mode & SRAM_MODE_DUAL)
        return RAZAZIZ_LAYOUT_DUAL;
    if (mode & (SRAM_MODE_MIRROR | SRAM_MODE_NOCHECK))
        return RAZAZIZ_LAYOUT_MIRRORED;
    return RAZAZIZ_LAYOUT_PLAIN;
}

/* 1 when the layout stores every word twice, as the mirrored and the
 * dual-bank layout do; 0 for the plain layout. */
static inline int razaziz_layout_is_mirrored(enum razaziz_layout layout) {
    switch (layout) {
    case RAZAZIZ_LAYOUT_PLAIN:
        return 0;
    case RAZAZIZ_LAYOUT_MIRRORED:
    case RAZAZIZ_LAYOUT_DUAL:
        return 1;
    }
    return 0;
}

/* Banks the layout keeps, each a whole copy of the logical store: 2 in the
 * dual-bank layout, else 1. Bank 1 (B) lies razaziz_bank_distance above. */
static inline unsigned razaziz_bank_count(enum razaziz_layout layout) {
    switch (layout) {
    case RAZAZIZ_LAYOUT_PLAIN:
    case RAZAZIZ_LAYOUT_MIRRORED:
        return 1;
    case RAZAZIZ_LAYOUT_DUAL:
        return 2;
    }
    return 1;
}

#define RAZAZIZ_DWORD_BYTES 4u    /* device bytes of one mirrored word */
#define RAZAZIZ_COPY2_DISTANCE 2u /* copy 2 of a byte lies this far above copy 1 */

/* Size of the logical store in a layout, per bank in the dual-bank layout.
 * The mirrored stores hold whole device double-words only (of the device,
 * or of each half of it): a device whose size is no multiple of 4 (or 8)
 * has no room for both copies of a last word, and the banks never meet. */
static inline uint32_t razaziz_logical_size(enum razaziz_layout layout, uint32_t device_size) {
    const uint32_t bytes_per_dword = 2; /* logical bytes one double-word holds */
    switch (layout) {
    case RAZAZIZ_LAYOUT_PLAIN:
        return device_size;
    case RAZAZIZ_LAYOUT_MIRRORED:
        return device_size / RAZAZIZ_DWORD_BYTES * bytes_per_dword;
    case RAZAZIZ_LAYOUT_DUAL:
        return device_size / 2 / RAZAZIZ_DWORD_BYTES * bytes_per_dword;
    }
    return 0;
}

/* Logical offsets from an offset of bank A to the same offset of bank B:
 * S / 4, rounded up to even where it is odd (S is then 4 mod 8), so that
 * bank B's words start on device double-words too. */
static inline uint32_t razaziz_bank_distance(uint32_t device_size) {
    return ((device_size >> 2) + 1) & ~1u;
}

/* The engine offset of logical offset o in bank 0 (A) or 1 (B). */
static inline uint32_t razaziz_bank_offset(uint32_t device_size, uint32_t offset, unsigned bank) {
    return bank ? offset + razaziz_bank_distance(device_size) : offset;
}

/* Device offset of the double-word that holds engine offset o in the
 * mirrored layouts: the one of the mirrored word o belongs to. */
static inline uint32_t razaziz_mirrored_dword(uint32_t engine_offset) {
    return (engine_offset & ~1u) * 2;
}

/* Device offset of copy 1 or copy 2 of the logical byte at offset o of a
 * mirrored layout, in bank 0 (A) or 1 (B; the dual-bank layout only). */
static inline uint32_t razaziz_copy_offset(uint32_t device_size, uint32_t offset, unsigned bank,
                                           unsigned copy) {
    const uint32_t engine = razaziz_bank_offset(device_size, offset, bank);
    return razaziz_mirrored_dword(engine) + (engine & 1) +
           (copy == 2 ? RAZAZIZ_COPY2_DISTANCE : 0u);
}

/* ---- The SAS area and its exception log --------------------------------- */

/* Device bytes (of each bank) the SAS area takes at the top of the device. */
#define RAZAZIZ_SAS_DEVICE_BYTES 4096u
/* Logical offsets a registration takes off the usable size, in every layout;
 * in the mirrored layouts that is the area and the 4096 device bytes below. */
#define RAZAZIZ_REGISTERED_BYTES 4096u
/* The exception log at area offset 0: a count byte naming the slot written
 * last (0: empty), then the slots, used as a ring. */
#define RAZAZIZ_EXCEPTION_LOG_SLOTS 127u
#define RAZAZIZ_EXCEPTION_LOG_BYTES (RAZAZIZ_EXCEPTION_LOG_SLOTS + 1u)

/* Bytes the area holds: its 4096 device bytes, mirrored in the mirrored
 * layouts (in each bank in the dual-bank layout). */
static inline uint32_t razaziz_sas_area_size(enum razaziz_layout layout) {
    switch (layout) {
    case RAZAZIZ_LAYOUT_PLAIN:
        return RAZAZIZ_SAS_DEVICE_BYTES;
    case RAZAZIZ_LAYOUT_MIRRORED:
    case RAZAZIZ_LAYOUT_DUAL:
        return RAZAZIZ_SAS_DEVICE_BYTES / 2;
    }
    return 0;
}

/* 1 when the device has room for the area in that layout. */
static inline int razaziz_sas_area_fits(enum razaziz_layout layout, uint32_t device_size) {
    return razaziz_logical_size(layout, device_size) >= razaziz_sas_area_size(layout);
}

/* Logical offset of area offset 0 (of bank A in the dual-bank layout): the
 * top of the logical store. Meaningful where the area fits. */
static inline uint32_t razaziz_sas_area_start(enum razaziz_layout layout, uint32_t device_size) {
    return razaziz_logical_size(layout, device_size) - razaziz_sas_area_size(layout);
}

/* The usable size: the logical size, less the registered bytes once an area
 * is set apart for the layout (never below 0). */
static inline uint32_t razaziz_usable_size(uint32_t logical_size, int area_set_apart) {
    if (!area_set_apart)
        return logical_size;
    return logical_size > RAZAZIZ_REGISTERED_BYTES ? logical_size - RAZAZIZ_REGISTERED_BYTES : 0;
}

/* ---- The reserved block ------------------------------------------------- */

/* The block starts this many logical offsets below the usable size and
 * reaches up to the logical size: 4096 bytes, or 8192 once an area is set
 * apart and the sizes computed again. */
#define RAZAZIZ_RESERVED_BELOW_USABLE 4096u

/* Logical offset of block offset 0; below 0 where the usable size is below
 * 4096, and those block offsets are refused. */
static inline int64_t razaziz_reserved_block_start(uint32_t usable_size) {
    return (int64_t)usable_size - (int64_t)RAZAZIZ_RESERVED_BELOW_USABLE;
}

#ifdef __cplusplus
}
#endif

#endif /* RAZAZIZ_LAYOUT_H */
