/* The shipped binding: the record functions call the razaziz library they
 * are linked with. */
#include "record_calls.h"

static const struct record_calls linked = {vem_sram_read, vem_sram_write, sram_validation_res};

const struct record_calls *razaziz_record_calls(void) {
    return &linked;
}
