// The record format worked out from its description alone, so that the
// tests compare the device with the format, not with the library's code:
// a slot is a 16-byte little-endian header (tag "RZR1", generation, payload
// length, CRC-32 over the header's first 12 bytes and the payload) followed
// by the payload; an area is two slots of equal size, each a multiple of 4.
#pragma once

#include <cstdint>
#include <string>

#include "../regions/layout_model.h"
#include "razaziz_record.h"

namespace record_model {

inline constexpr uint32_t header_size = 16;
inline const bytes tag = {'R', 'Z', 'R', '1'};

// CRC-32 bit by bit: the IEEE 802.3 polynomial, reflected, as zlib has it.
inline uint32_t crc32_of(const bytes &data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t b : data) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void append_le32(bytes &out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Header and payload of a slot holding a record.
inline bytes slot_image(uint32_t generation, const bytes &payload) {
    bytes out = tag;
    append_le32(out, generation);
    append_le32(out, static_cast<uint32_t>(payload.size()));
    bytes covered = out;
    covered.insert(covered.end(), payload.begin(), payload.end());
    append_le32(out, crc32_of(covered));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

inline uint32_t slot_size(const razaziz_record_area &area) {
    return area.size / 2 / 4 * 4;
}

inline uint32_t slot_offset(const razaziz_record_area &area, uint32_t slot) {
    return area.offset + slot * slot_size(area);
}

// Payload bytes that differ from every other test payload of that seed.
inline bytes payload(uint32_t length, uint8_t seed) {
    return pattern(length, seed);
}

} // namespace record_model
