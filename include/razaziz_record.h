/**
 * @file razaziz_record.h
 * @brief razaziz_record: records that survive power loss, kept through razaziz.
 * @code{.unparsed}
 * A record is a payload of up to a few kilobytes (a set of meters, a
 * configuration block, a counter) that the application replaces as a whole.
 * After a power loss at any moment of a write, a read returns the whole old
 * record or the whole new one, never a mix, and tells which by the
 * generation it returns. The library is a companion of razaziz: it calls
 * only razaziz's own functions (vem_sram_read, vem_sram_write and
 * sram_validation_res), so any application of razaziz can adopt it.
 *
 * How it works
 *   The application chooses an area: a range of logical offsets that it
 *   sets apart for one record. The area holds two slots of equal size. Each
 *   slot holds a 16-byte header (a format tag, a generation number, the
 *   payload length and a CRC-32 over header and payload) and the payload.
 *   A write puts the new record, with the next generation, into the slot
 *   that does not hold the newest valid record: payload first, header last.
 *   A read returns the valid slot with the newest generation. A write cut
 *   short by a power loss leaves its slot failing its CRC (or, in the
 *   mirrored layouts, a word whose copies differ), so the other slot, with
 *   the record before it, is what reads return until a write completes.
 *   docs/records.md draws the slots and the order of the writes.
 *
 * Calling order
 *   1. Configure razaziz with vem_sram_access first, in the layout the area
 *      is kept in; the record functions work only while razaziz is
 *      configured, like the functions they call. Every layout works: in the
 *      mirrored layouts the comparison of a word's copies is one more line
 *      of defence, in the dual-bank layout both banks hold both slots.
 *   2. Keep the area inside the usable store (below vem_sram_size()) and
 *      out of the way of anything else the application writes.
 *   3. Calls on one area must not overlap: a program that keeps a record
 *      from several threads makes them take turns. Calls on different areas
 *      may run at once; each razaziz call they make holds razaziz's lock.
 *   4. A new area holds no record: read says RAZAZIZ_RECORD_NO_RECORD, and
 *      a write or razaziz_record_format gives it its first one.
 *
 * Results
 *   Every function but razaziz_record_size returns a status and, when
 *   result is not NULL, fills *result with it and the details:
 *   RAZAZIZ_RECORD_OK           done.
 *   RAZAZIZ_RECORD_NO_RECORD    read, examine: neither slot holds a valid
 *                               record (a new area, or one whose first
 *                               write never completed).
 *   RAZAZIZ_RECORD_TOO_LARGE    write: the payload is longer than the area's
 *                               capacity. read: the record is longer than
 *                               the buffer; result->length says how long.
 *   RAZAZIZ_RECORD_BAD_AREA     the area cannot hold a record: its offset is
 *                               odd, it is smaller than
 *                               razaziz_record_size(0), or it passes the end
 *                               of the logical store. No razaziz function
 *                               but sram_validation_res was called.
 *   RAZAZIZ_RECORD_CALL_FAILED  a razaziz call failed: result->failed_call
 *                               names it, result->call_result is what it
 *                               returned. vem_sram_read fails on a device
 *                               error, on a range outside the usable store
 *                               and, in the mirrored layouts, on a word
 *                               whose copies differ, which a power loss in
 *                               the middle of a write leaves behind.
 *   A status reported for a slot (RAZAZIZ_SLOT_*) is in razaziz_record_slot.
 *
 * No call allocates memory; each uses a few hundred bytes of stack.
 * All multi-byte values on the device are little-endian.
 * @endcode
 */
#ifndef RAZAZIZ_RECORD_H
#define RAZAZIZ_RECORD_H

#include <stdint.h>

#include "razaziz.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Bytes of a slot's header on the device. */
#define RAZAZIZ_RECORD_HEADER_SIZE 16u

/** An area: logical offsets offset to offset + size - 1, in every bank of
 * the dual-bank layout. razaziz_record_size gives the size for a payload
 * capacity; a larger size gives each slot more capacity.
 * @since 1.0.0 */
typedef struct razaziz_record_area {
    uint32_t offset; /**< the area's first logical offset; must be even */
    uint32_t size;   /**< its size in bytes */
} razaziz_record_area;

/** What a record function reports (see Results above).
 * @since 1.0.0 */
typedef enum razaziz_record_status {
    RAZAZIZ_RECORD_OK = 0,         /**< done */
    RAZAZIZ_RECORD_NO_RECORD = 1,  /**< neither slot holds a valid record */
    RAZAZIZ_RECORD_TOO_LARGE = 2,  /**< the payload or the record does not fit */
    RAZAZIZ_RECORD_BAD_AREA = 3,   /**< the area cannot hold a record */
    RAZAZIZ_RECORD_CALL_FAILED = 4 /**< a razaziz call failed */
} razaziz_record_status;

/** What a function reports besides its status. Fields that do not apply to
 * a status are 0 (failed_call NULL).
 * @since 1.0.0 */
typedef struct razaziz_record_result {
    razaziz_record_status status; /**< the status the function returned */
    /** read: the record's generation (OK, TOO_LARGE). write, format: the
     * generation given to the new record (OK, and CALL_FAILED from
     * vem_sram_write). */
    uint32_t generation;
    /** The slot (0 or 1) of that record, for the same functions and statuses. */
    uint32_t slot;
    /** read: payload bytes placed (OK) or the record's length (TOO_LARGE).
     * write: the payload length (OK). */
    uint32_t length;
    /** CALL_FAILED: "vem_sram_read" or "vem_sram_write". */
    const char *failed_call;
    int32_t call_result; /**< CALL_FAILED: what that call returned */
} razaziz_record_result;

/** Where one slot lies and what it holds, as razaziz_record_examine tells it.
 * @since 1.0.0 */
typedef enum razaziz_record_slot_state {
    RAZAZIZ_SLOT_VALID = 0,      /**< a whole record: header and payload match the CRC */
    RAZAZIZ_SLOT_NO_TAG = 1,     /**< no format tag: never written, cleared, or a header torn */
    RAZAZIZ_SLOT_BAD_LENGTH = 2, /**< the tag, with a length larger than the slot holds */
    RAZAZIZ_SLOT_BAD_CRC = 3,    /**< the tag, but header and payload fail the CRC: a write cut
                                    short or bytes damaged */
    RAZAZIZ_SLOT_UNREADABLE = 4  /**< vem_sram_read failed on it */
} razaziz_record_slot_state;

/** One slot, as razaziz_record_examine reports it.
 * @since 1.0.0 */
typedef struct razaziz_record_slot {
    uint32_t offset;   /**< logical offset of the slot's header; the payload follows it */
    uint32_t capacity; /**< payload bytes the slot holds */
    razaziz_record_slot_state state; /**< what the slot holds */
    /** As the header says, for every state but NO_TAG and UNREADABLE. */
    uint32_t generation;
    /** As the header says, for every state but NO_TAG and UNREADABLE. */
    uint32_t length;
    int32_t read_result; /**< UNREADABLE: what vem_sram_read returned */
} razaziz_record_slot;

/** The size of an area whose records may hold up to capacity payload bytes:
 * two slots of the header and the capacity, each rounded up to a multiple
 * of 4. Calls nothing.
 * @param[in] capacity  payload bytes a record may hold
 * @return the area's size in bytes; 0 when that passes 2^32 - 1.
 * @since 1.0.0 */
RAZAZIZ_API uint32_t RAZAZIZ_CALL razaziz_record_size(uint32_t capacity);

/** Replaces whatever the area holds by an empty record (payload length 0)
 * with the next generation (1 on an area without a valid record), and
 * zeroes every other byte of both slots. Like a write it first puts the
 * empty record into the slot that does not hold the newest valid one; the
 * slot that held it is zeroed last, so a power loss leaves the old record
 * or the empty one. It works also where no slot can be read.
 * @param[in]  area    the area; must not be NULL
 * @param[out] result  the status and its details; may be NULL
 * @return OK, BAD_AREA or CALL_FAILED (the write that failed).
 * @since 1.0.0 */
RAZAZIZ_API razaziz_record_status RAZAZIZ_CALL
razaziz_record_format(const razaziz_record_area *area, razaziz_record_result *result);

/** Stores length bytes of payload as the area's new record, with the
 * generation after the newest valid record's (1 on an area without one),
 * in the other slot. The newest valid record stays untouched.
 * @param[in]  area     the area; must not be NULL
 * @param[in]  payload  length bytes; may be NULL when length is 0
 * @param[in]  length   the payload's length
 * @param[out] result   the status and its details; may be NULL
 * @return OK; TOO_LARGE (nothing written); BAD_AREA; CALL_FAILED from
 *         vem_sram_read when neither slot could be read (nothing written)
 *         or from vem_sram_write (the new record may or may not be whole: a
 *         read tells).
 * @since 1.0.0 */
RAZAZIZ_API razaziz_record_status RAZAZIZ_CALL razaziz_record_write(const razaziz_record_area *area,
                                                                    const void *payload,
                                                                    uint32_t length,
                                                                    razaziz_record_result *result);

/** Copies the newest valid record's payload into buffer and reports its
 * generation, slot and length.
 * @param[in]  area         the area; must not be NULL
 * @param[out] buffer       buffer_size bytes; may be NULL when buffer_size
 *                          is 0. On a status other than OK it may have been
 *                          written.
 * @param[in]  buffer_size  bytes the buffer holds
 * @param[out] result       the status and its details; may be NULL
 * @return OK; NO_RECORD; TOO_LARGE (the record is longer than buffer_size);
 *         BAD_AREA; CALL_FAILED from vem_sram_read when no slot holds a
 *         valid record and a slot could not be read: in the mirrored
 *         layouts, the area's first write cut short by a power loss; a write
 *         or a format mends it.
 * @since 1.0.0 */
RAZAZIZ_API razaziz_record_status RAZAZIZ_CALL razaziz_record_read(const razaziz_record_area *area,
                                                                   void *buffer,
                                                                   uint32_t buffer_size,
                                                                   razaziz_record_result *result);

/** Tells what each slot holds and which record a read returns, without
 * copying it, checking every slot. For tools and diagnostics.
 * @param[in]  area    the area; must not be NULL
 * @param[out] slots   slots[0] and slots[1]; must not be NULL
 * @param[out] result  as razaziz_record_read's; may be NULL
 * @return as razaziz_record_read (TOO_LARGE aside).
 * @since 1.0.0 */
RAZAZIZ_API razaziz_record_status RAZAZIZ_CALL razaziz_record_examine(
    const razaziz_record_area *area, razaziz_record_slot slots[2], razaziz_record_result *result);

#ifdef __cplusplus
}
#endif

#endif /* RAZAZIZ_RECORD_H */
