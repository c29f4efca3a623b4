/*
 * Decides which of an area's two slots holds the newest valid record. scan_headers must run first:
 * it fills each slot_scan and marks the slots whose header is plausible enough to need a payload
 * check. settle_slots then checks payloads in generation order, normally stopping at the first
 * valid one, so a damaged newer record falls back to the older.
 */
#include "slot_scan.h"

#include <stddef.h>

#include "record_calls.h"

/* Payload bytes checked per read when they do not go to a caller's buffer. */
#define PAYLOAD_PIECE 256u

/* a is newer than b when it lies less than half the number range ahead:
 * generations wrap from 0xFFFFFFFF to 0. */
static int newer(uint32_t a, uint32_t b) {
    /* Unsigned subtraction handles the wrap: for a = 0 and b = 0xFFFFFFFF the difference is 1, so
       a is newer. Exactly half the range apart, neither is newer. */
    return a != b && a - b < 0x80000000u;
}

static int read_bytes(uint32_t offset, void *buffer, uint32_t length, razaziz_record_slot *info) {
    const int32_t got = razaziz_record_calls()->read(offset, buffer, length);
    /* A short read counts as unreadable too, and read_result then holds the short count. */
    if (got >= 0 && (uint32_t)got == length)
        return 1;
    info->state = RAZAZIZ_SLOT_UNREADABLE;
    info->read_result = got;
    return 0;
}

static void scan_header(const struct record_geometry *g, uint32_t slot, struct slot_scan *scan) {
    uint8_t bytes[RAZAZIZ_RECORD_HEADER_SIZE];
    const razaziz_record_slot nothing = {
        slot_offset(g, slot), g->capacity, RAZAZIZ_SLOT_NO_TAG, 0, 0, 0};
    scan->info = nothing;
    /* Stays 0 on each early return, which keeps later steps from using a header that was not read
       or not accepted. */
    scan->awaiting_payload = 0;
    if (!read_bytes(scan->info.offset, bytes, sizeof bytes, &scan->info))
        return;
    decode_header(bytes, &scan->header);
    if (scan->header.tag != RECORD_TAG)
        return;
    scan->info.generation = scan->header.generation;
    scan->info.length = scan->header.length;
    /* Checked before any payload read, so a corrupt length cannot lead reads past the slot. */
    if (scan->header.length > g->capacity) {
        scan->info.state = RAZAZIZ_SLOT_BAD_LENGTH;
        return;
    }
    scan->awaiting_payload = 1;
}

void scan_headers(const struct record_geometry *g, struct slot_scan scans[RECORD_SLOTS]) {
    uint32_t slot;
    for (slot = 0; slot < RECORD_SLOTS; ++slot)
        scan_header(g, slot, &scans[slot]);
}

static void check_payload(const struct record_geometry *g, uint32_t slot, struct slot_scan *scan,
                          uint8_t *buffer, uint32_t buffer_size) {
    uint8_t piece[PAYLOAD_PIECE];
    const uint32_t length = scan->header.length;
    /* A payload that fits goes to the caller in one read; otherwise it is only checked, in pieces:
       600 bytes are read as 256, 256 and 88. The buffer is filled before the CRC is known, so its
       content counts only if the slot proves valid. */
    const int into_buffer = buffer != NULL && length <= buffer_size;
    uint8_t *const into = into_buffer ? buffer : piece;
    const uint32_t step = into_buffer ? length : PAYLOAD_PIECE;
    const uint32_t payload = slot_offset(g, slot) + RAZAZIZ_RECORD_HEADER_SIZE;
    uint32_t crc = header_crc(&scan->header);
    uint32_t done;
    scan->awaiting_payload = 0;
    /* An empty payload skips the loop, leaving the header's CRC to decide. */
    for (done = 0; done < length;) {
        const uint32_t n = length - done < step ? length - done : step;
        if (!read_bytes(payload + done, into, n, &scan->info))
            return;
        crc = crc_continue(crc, into, n);
        done += n;
    }
    scan->info.state = crc == scan->header.crc ? RAZAZIZ_SLOT_VALID : RAZAZIZ_SLOT_BAD_CRC;
}

int settle_slots(const struct record_geometry *g, struct slot_scan scans[RECORD_SLOTS],
                 uint8_t *buffer, uint32_t buffer_size, int every_slot) {
    /* Newest header first; on equal generations slot 0 first. */
    const uint32_t first =
        scans[1].awaiting_payload && (!scans[0].awaiting_payload ||
                                      newer(scans[1].header.generation, scans[0].header.generation))
            ? 1u
            : 0u;
    const uint32_t order[RECORD_SLOTS] = {first, 1u - first};
    int newest = NO_SLOT;
    uint32_t i;
    for (i = 0; i < RECORD_SLOTS; ++i) {
        struct slot_scan *scan = &scans[order[i]];
        /* With every_slot set, the older slot is checked even after a valid one, and would
           overwrite a supplied buffer; such a caller passes NULL. */
        if (!scan->awaiting_payload || (newest != NO_SLOT && !every_slot))
            continue;
        check_payload(g, order[i], scan, buffer, buffer_size);
        if (scan->info.state == RAZAZIZ_SLOT_VALID && newest == NO_SLOT)
            newest = (int)order[i];
    }
    return newest;
}

int unreadable_slot(const struct slot_scan scans[RECORD_SLOTS]) {
    uint32_t slot;
    for (slot = 0; slot < RECORD_SLOTS; ++slot)
        if (scans[slot].info.state == RAZAZIZ_SLOT_UNREADABLE)
            return (int)slot;
    return NO_SLOT;
}
