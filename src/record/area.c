#include "area.h"

#include "record_calls.h"

/* Slots are whole double-words, so that on an even area offset no mirrored
 * word is shared between the slots or with a neighbour of the area. */
#define SLOT_ALIGN 4u

uint32_t slot_size_for(uint32_t capacity) {
    const uint64_t slot = ((uint64_t)RAZAZIZ_RECORD_HEADER_SIZE + capacity + SLOT_ALIGN - 1) &
                          ~(uint64_t)(SLOT_ALIGN - 1);
    return RECORD_SLOTS * slot > UINT32_MAX ? 0 : (uint32_t)slot;
}

razaziz_record_status area_geometry(const razaziz_record_area *area, struct record_geometry *g) {
    const uint32_t slot = (area->size / RECORD_SLOTS) & ~(SLOT_ALIGN - 1);
    if ((area->offset & 1u) != 0 || slot < RAZAZIZ_RECORD_HEADER_SIZE)
        return RAZAZIZ_RECORD_BAD_AREA;
    if (razaziz_record_calls()->validation_res(area->offset, area->size) != 0)
        return RAZAZIZ_RECORD_BAD_AREA;
    g->offset = area->offset;
    g->slot_size = slot;
    g->capacity = slot - RAZAZIZ_RECORD_HEADER_SIZE;
    return RAZAZIZ_RECORD_OK;
}

uint32_t slot_offset(const struct record_geometry *g, uint32_t slot) {
    return g->offset + slot * g->slot_size;
}
