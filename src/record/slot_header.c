/*
 * Converts slot headers between struct and device bytes, and computes the CRC that ties a header
 * to its payload. The checksum runs in two stages, header fields first and payload after, so a
 * reader can continue it piece by piece and reach the value record_header stored.
 */
#include "slot_header.h"

#include <zlib.h>

#include "razaziz_layout.h"

/* Bytes of the header the CRC covers: all but the CRC field. */
#define CRC_COVERED 12u

void encode_header(const struct slot_header *header, uint8_t out[RAZAZIZ_RECORD_HEADER_SIZE]) {
    razaziz_store_le32(out, header->tag);
    razaziz_store_le32(out + 4, header->generation);
    razaziz_store_le32(out + 8, header->length);
    razaziz_store_le32(out + 12, header->crc);
}

void decode_header(const uint8_t in[RAZAZIZ_RECORD_HEADER_SIZE], struct slot_header *header) {
    header->tag = razaziz_load_le32(in);
    header->generation = razaziz_load_le32(in + 4);
    header->length = razaziz_load_le32(in + 8);
    header->crc = razaziz_load_le32(in + 12);
}

uint32_t crc_continue(uint32_t crc, const void *bytes, uint32_t length) {
    /* zlib takes a null buffer as the request for the initial value. */
    if (length == 0)
        return crc;
    return (uint32_t)crc32(crc, (const Bytef *)bytes, length);
}

uint32_t header_crc(const struct slot_header *header) {
    uint8_t bytes[RAZAZIZ_RECORD_HEADER_SIZE];
    encode_header(header, bytes);
    return crc_continue((uint32_t)crc32(0L, Z_NULL, 0), bytes, CRC_COVERED);
}

/* The crc field can start as 0 because header_crc stops before it. With length 0 the result is the
   header's CRC alone. */
struct slot_header record_header(uint32_t generation, const void *payload, uint32_t length) {
    struct slot_header header = {RECORD_TAG, generation, length, 0};
    header.crc = crc_continue(header_crc(&header), payload, length);
    return header;
}
