/* A slot's header as the device holds it, 16 bytes, little-endian:
 *
 *   offset  size  field
 *        0     4  tag: "RZR1" (0x31525A52), the format and its version
 *        4     4  generation: one more than the record before it
 *        8     4  payload length in bytes
 *       12     4  CRC-32 (zlib's, the IEEE 802.3 polynomial) over bytes 0-11
 *                 and then the payload; the CRC field itself is left out
 *
 * The payload follows at offset 16. A tag that is neither all zeros nor all
 * ones, together with the CRC, keeps a new (zeroed) or erased (0xFF) area
 * from ever reading as a record. */
#ifndef RAZAZIZ_RECORD_SLOT_HEADER_H
#define RAZAZIZ_RECORD_SLOT_HEADER_H

#include <stdint.h>

#include "razaziz_record.h"

#define RECORD_TAG 0x31525A52u

struct slot_header {
    uint32_t tag;
    uint32_t generation;
    uint32_t length;
    uint32_t crc;
};

void encode_header(const struct slot_header *header, uint8_t out[RAZAZIZ_RECORD_HEADER_SIZE]);
void decode_header(const uint8_t in[RAZAZIZ_RECORD_HEADER_SIZE], struct slot_header *header);

/* The CRC of a header's first 12 bytes, to be continued over the payload. */
uint32_t header_crc(const struct slot_header *header);
/* crc continued over length bytes; bytes may be NULL when length is 0. */
uint32_t crc_continue(uint32_t crc, const void *bytes, uint32_t length);

/* A header for a payload, with its CRC. */
struct slot_header record_header(uint32_t generation, const void *payload, uint32_t length);

#endif
