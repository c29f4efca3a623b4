// The RB24 SRAM driver protocol: the device name, the control codes and the
// layouts of their buffers. Both ends speak it: the library's device link
// and the simulated driver (and, in C, the reference kernel driver: the
// numbers are written in rb24_codes.h). Values in the buffers are
// little-endian words (store_word, load_word).
#pragma once

#include <cstdint>

#include "protocol/rb24_codes.h"

namespace rb24 {

inline constexpr const char *device_path = RB24_DEVICE_PATH;

inline constexpr uint32_t IOCTL_SRAM_GET_SIZE = RB24_IOCTL_SRAM_GET_SIZE;
inline constexpr uint32_t IOCTL_SRAM_SET_OFFSET = RB24_IOCTL_SRAM_SET_OFFSET;
inline constexpr uint32_t IOCTL_SRAM_GET_INVENTORY = RB24_IOCTL_SRAM_GET_INVENTORY;

static_assert(IOCTL_SRAM_GET_SIZE == 0x2220AC);
static_assert(IOCTL_SRAM_SET_OFFSET == 0x22201C);
static_assert(IOCTL_SRAM_GET_INVENTORY == 0x2220B0);

// The buffers of each request: rb24_codes.h says what they hold.
inline constexpr uint32_t word_buffer_size = RB24_WORD_BUFFER_SIZE;
inline constexpr uint32_t inventory_reply_size = RB24_INVENTORY_REPLY_SIZE;
inline constexpr uint32_t inventory_text_size = RB24_INVENTORY_TEXT_SIZE;
inline constexpr uint32_t inventory_text_count = RB24_INVENTORY_TEXT_COUNT;

// A word of a request's buffer: word_buffer_size bytes, little-endian.
inline void store_word(uint8_t *buffer, uint32_t value) {
    rb24_store_word(buffer, value);
}
inline uint32_t load_word(const uint8_t *buffer) {
    return rb24_load_word(buffer);
}

// SET_OFFSET status: 0 when the offset is taken.
inline constexpr uint32_t offset_taken = RB24_OFFSET_TAKEN;
inline constexpr uint32_t offset_refused = RB24_OFFSET_REFUSED;

} // namespace rb24
