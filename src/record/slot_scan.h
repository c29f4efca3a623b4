/* Finding out what the two slots of an area hold: which are whole records
 * and which of those is the newest. */
#ifndef RAZAZIZ_RECORD_SLOT_SCAN_H
#define RAZAZIZ_RECORD_SLOT_SCAN_H

#include <stdint.h>

#include "area.h"
#include "razaziz_record.h"
#include "slot_header.h"

#define NO_SLOT (-1)

struct slot_scan {
    razaziz_record_slot info;
    struct slot_header header;
    int awaiting_payload; /* the header passed; the payload's CRC decides */
};

/* Reads both headers and sorts out what a header tells alone. */
void scan_headers(const struct record_geometry *g, struct slot_scan scans[RECORD_SLOTS]);

/* Checks the payloads of the slots whose header passed, newest generation
 * first, and returns the newest valid slot or NO_SLOT. It stops at the
 * first valid one unless every_slot is set. A payload is read into buffer
 * when it fits in buffer_size bytes, else through a piece of stack. */
int settle_slots(const struct record_geometry *g, struct slot_scan scans[RECORD_SLOTS],
                 uint8_t *buffer, uint32_t buffer_size, int every_slot);

/* The first slot that could not be read, or NO_SLOT. */
int unreadable_slot(const struct slot_scan scans[RECORD_SLOTS]);

#endif
