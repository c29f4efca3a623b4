// The RB24 SRAM driver protocol: the device name, the control codes and the
// layouts of their buffers. Both ends speak it: the library's device link
// and the simulated driver. Values in the buffers are little-endian
// (razaziz_layout.h has the loads and stores).
#pragma once

#include <cstdint>

namespace rb24 {

inline constexpr const char *device_path = "\\\\.\\RB24_SRAM";

// CTL_CODE(FILE_DEVICE_UNKNOWN, function, METHOD_BUFFERED, FILE_ANY_ACCESS)
constexpr uint32_t control_code(uint32_t function) {
    constexpr uint32_t file_device_unknown = 0x22;
    constexpr uint32_t method_buffered = 0;
    constexpr uint32_t file_any_access = 0;
    return (file_device_unknown << 16) | (file_any_access << 14) | (function << 2) |
           method_buffered;
}

inline constexpr uint32_t IOCTL_SRAM_GET_SIZE = control_code(0x82B);
inline constexpr uint32_t IOCTL_SRAM_SET_OFFSET = control_code(0x807);
inline constexpr uint32_t IOCTL_SRAM_GET_INVENTORY = control_code(0x82C);

static_assert(IOCTL_SRAM_GET_SIZE == 0x2220AC);
static_assert(IOCTL_SRAM_SET_OFFSET == 0x22201C);
static_assert(IOCTL_SRAM_GET_INVENTORY == 0x2220B0);

// Every request carries a 4-byte input: GET_SIZE none in particular,
// SET_OFFSET the device offset, GET_INVENTORY 0. GET_SIZE answers the size
// and SET_OFFSET a status in 4 bytes; GET_INVENTORY answers 192 bytes, three
// NUL-terminated 32-byte texts and 96 bytes the library does not read.
inline constexpr uint32_t word_buffer_size = 4;
inline constexpr uint32_t inventory_reply_size = 192;
inline constexpr uint32_t inventory_text_size = 32;
inline constexpr uint32_t inventory_text_count = 3;

// SET_OFFSET status: 0 when the offset is taken.
inline constexpr uint32_t offset_taken = 0;
inline constexpr uint32_t offset_refused = 1;

} // namespace rb24
