/* Where an area's two slots lie and how much payload each holds. */
#ifndef RAZAZIZ_RECORD_AREA_H
#define RAZAZIZ_RECORD_AREA_H

#include <stdint.h>

#include "razaziz_record.h"

#define RECORD_SLOTS 2u

struct record_geometry {
    uint32_t offset;    /* logical offset of slot 0 */
    uint32_t slot_size; /* bytes of each slot, a multiple of 4; slot 1 follows slot 0 */
    uint32_t capacity;  /* payload bytes a slot holds behind its header */
};

/* Bytes of one slot for a payload capacity, 0 when two of them pass 2^32 - 1. */
uint32_t slot_size_for(uint32_t capacity);

/* RAZAZIZ_RECORD_OK with the geometry filled, or RAZAZIZ_RECORD_BAD_AREA. */
razaziz_record_status area_geometry(const razaziz_record_area *area, struct record_geometry *g);

/* Logical offset of a slot's header; its payload follows the header. */
uint32_t slot_offset(const struct record_geometry *g, uint32_t slot);

#endif
