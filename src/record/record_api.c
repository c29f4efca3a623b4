/* The exported record functions: each checks the area, finds out what the
 * slots hold, and reads or writes the slots. */
#include <stddef.h>

#include "area.h"
#include "record_calls.h"
#include "slot_header.h"
#include "slot_scan.h"

/* A source of zeros for clearing slots, one write at a time. */
static const uint8_t zeros[256];

static const char read_call[] = "vem_sram_read";
static const char write_call[] = "vem_sram_write";

static razaziz_record_result status_only(razaziz_record_status status) {
    razaziz_record_result r = {RAZAZIZ_RECORD_OK, 0, 0, 0, NULL, 0};
    r.status = status;
    return r;
}

static razaziz_record_status report(razaziz_record_result *out, razaziz_record_result r) {
    if (out != NULL)
        *out = r;
    return r.status;
}

static razaziz_record_result read_failure(const struct slot_scan scans[RECORD_SLOTS], int slot) {
    razaziz_record_result r = status_only(RAZAZIZ_RECORD_CALL_FAILED);
    r.failed_call = read_call;
    r.call_result = scans[slot].info.read_result;
    return r;
}

/* What a read reports once the slots are settled. */
static razaziz_record_result found(const struct slot_scan scans[RECORD_SLOTS], int newest,
                                   uint32_t buffer_size) {
    razaziz_record_result r;
    if (newest == NO_SLOT) {
        const int unreadable = unreadable_slot(scans);
        return unreadable == NO_SLOT ? status_only(RAZAZIZ_RECORD_NO_RECORD)
                                     : read_failure(scans, unreadable);
    }
    r = status_only(scans[newest].header.length > buffer_size ? RAZAZIZ_RECORD_TOO_LARGE
                                                              : RAZAZIZ_RECORD_OK);
    r.generation = scans[newest].header.generation;
    r.slot = (uint32_t)newest;
    r.length = scans[newest].header.length;
    return r;
}

/* Where a new record goes: the slot that does not hold the newest valid
 * record, with the generation after it. Without a valid record, generation 1
 * goes to a slot that could not be read, whose torn words (or a record out
 * of reach) it replaces, and else to slot 0. */
static razaziz_record_result place_new_record(const struct slot_scan scans[RECORD_SLOTS],
                                              int newest) {
    razaziz_record_result r = status_only(RAZAZIZ_RECORD_OK);
    if (newest != NO_SLOT) {
        r.slot = 1u - (uint32_t)newest;
        r.generation = scans[newest].header.generation + 1u;
    } else {
        const int unreadable = unreadable_slot(scans);
        r.slot = unreadable == NO_SLOT ? 0u : (uint32_t)unreadable;
        r.generation = 1u;
    }
    return r;
}

static int write_bytes(uint32_t offset, const void *bytes, uint32_t length,
                       razaziz_record_result *r) {
    const int32_t got = razaziz_record_calls()->write(offset, bytes, length);
    if (got >= 0 && (uint32_t)got == length)
        return 1;
    r->status = RAZAZIZ_RECORD_CALL_FAILED;
    r->length = 0;
    r->failed_call = write_call;
    r->call_result = got;
    return 0;
}

static int clear_bytes(uint32_t offset, uint32_t length, razaziz_record_result *r) {
    uint32_t done;
    for (done = 0; done < length; done += sizeof zeros) {
        const uint32_t n = length - done < sizeof zeros ? length - done : (uint32_t)sizeof zeros;
        if (!write_bytes(offset + done, zeros, n, r))
            return 0;
    }
    return 1;
}

/* The payload first, the header last: until the header is whole, the slot
 * fails its CRC. */
static int store_record(const struct record_geometry *g, razaziz_record_result *r,
                        const void *payload, uint32_t length) {
    uint8_t bytes[RAZAZIZ_RECORD_HEADER_SIZE];
    const uint32_t at = slot_offset(g, r->slot);
    const struct slot_header header = record_header(r->generation, payload, length);
    encode_header(&header, bytes);
    r->length = length;
    if (length > 0 && !write_bytes(at + RAZAZIZ_RECORD_HEADER_SIZE, payload, length, r))
        return 0;
    return write_bytes(at, bytes, sizeof bytes, r);
}

uint32_t RAZAZIZ_CALL razaziz_record_size(uint32_t capacity) {
    return RECORD_SLOTS * slot_size_for(capacity);
}

razaziz_record_status RAZAZIZ_CALL razaziz_record_format(const razaziz_record_area *area,
                                                         razaziz_record_result *result) {
    struct record_geometry g;
    struct slot_scan scans[RECORD_SLOTS];
    razaziz_record_result r = status_only(area_geometry(area, &g));
    if (r.status != RAZAZIZ_RECORD_OK)
        return report(result, r);
    scan_headers(&g, scans);
    r = place_new_record(scans, settle_slots(&g, scans, NULL, 0, 0));
    /* The new slot is cleared behind its header before the empty record's
     * header makes it valid; the other slot goes last. */
    if (clear_bytes(slot_offset(&g, r.slot) + RAZAZIZ_RECORD_HEADER_SIZE, g.capacity, &r) &&
        store_record(&g, &r, NULL, 0))
        clear_bytes(slot_offset(&g, 1u - r.slot), g.slot_size, &r);
    return report(result, r);
}

razaziz_record_status RAZAZIZ_CALL razaziz_record_write(const razaziz_record_area *area,
                                                        const void *payload, uint32_t length,
                                                        razaziz_record_result *result) {
    struct record_geometry g;
    struct slot_scan scans[RECORD_SLOTS];
    int newest;
    razaziz_record_result r = status_only(area_geometry(area, &g));
    if (r.status != RAZAZIZ_RECORD_OK)
        return report(result, r);
    if (length > g.capacity) {
        r.status = RAZAZIZ_RECORD_TOO_LARGE;
        r.length = length;
        return report(result, r);
    }
    scan_headers(&g, scans);
    newest = settle_slots(&g, scans, NULL, 0, 0);
    /* Neither slot read: a record may be there, and its generation unknown. */
    if (newest == NO_SLOT && scans[0].info.state == RAZAZIZ_SLOT_UNREADABLE &&
        scans[1].info.state == RAZAZIZ_SLOT_UNREADABLE)
        return report(result, read_failure(scans, 0));
    r = place_new_record(scans, newest);
    store_record(&g, &r, payload, length);
    return report(result, r);
}

razaziz_record_status RAZAZIZ_CALL razaziz_record_read(const razaziz_record_area *area,
                                                       void *buffer, uint32_t buffer_size,
                                                       razaziz_record_result *result) {
    struct record_geometry g;
    struct slot_scan scans[RECORD_SLOTS];
    int newest;
    const razaziz_record_status checked = area_geometry(area, &g);
    if (checked != RAZAZIZ_RECORD_OK)
        return report(result, status_only(checked));
    scan_headers(&g, scans);
    newest = settle_slots(&g, scans, (uint8_t *)buffer, buffer_size, 0);
    return report(result, found(scans, newest, buffer_size));
}

razaziz_record_status RAZAZIZ_CALL razaziz_record_examine(const razaziz_record_area *area,
                                                          razaziz_record_slot slots[2],
                                                          razaziz_record_result *result) {
    struct record_geometry g;
    struct slot_scan scans[RECORD_SLOTS];
    int newest;
    uint32_t slot;
    const razaziz_record_status checked = area_geometry(area, &g);
    if (checked != RAZAZIZ_RECORD_OK)
        return report(result, status_only(checked));
    scan_headers(&g, scans);
    newest = settle_slots(&g, scans, NULL, 0, 1);
    for (slot = 0; slot < RECORD_SLOTS; ++slot)
        slots[slot] = scans[slot].info;
    return report(result, found(scans, newest, UINT32_MAX));
}
