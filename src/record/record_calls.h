/* The razaziz functions the record library calls, and the one place that
 * says which library answers them. Written in C, like the whole folder.
 *
 * The shipped libraries link razaziz and bind these to its functions
 * (linked_calls.c). A test program that loads razaziz afresh for every case
 * links the record code without that file and binds the table to the
 * razaziz it loaded for the case. */
#ifndef RAZAZIZ_RECORD_CALLS_H
#define RAZAZIZ_RECORD_CALLS_H

#include <stdint.h>

#include "razaziz.h"

#ifdef __cplusplus
extern "C" {
#endif

struct record_calls {
    int32_t(RAZAZIZ_CALL *read)(uint32_t offset, void *buffer, uint32_t length);
    int32_t(RAZAZIZ_CALL *write)(uint32_t offset, const void *buffer, uint32_t length);
    int32_t(RAZAZIZ_CALL *validation_res)(uint32_t offset, uint32_t length);
};

/* The table every record function calls through; never NULL. */
const struct record_calls *razaziz_record_calls(void);

#ifdef __cplusplus
}
#endif

#endif
