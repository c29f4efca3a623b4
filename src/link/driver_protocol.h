// The RB24 SRAM driver protocol: the device name, the control codes and the
// sizes of their buffers. Both ends speak it: the device link and the
// simulated driver.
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

// Every request carries a 4-byte input; the size and the status answer in
// 4 bytes, the inventory in a 192-byte reply of three 32-byte texts.
inline constexpr uint32_t word_buffer_size = 4;
inline constexpr uint32_t inventory_reply_size = 192;
inline constexpr uint32_t inventory_text_size = 32;
inline constexpr uint32_t inventory_text_count = 3;

// SET_OFFSET status: 0 when the offset is taken.
inline constexpr uint32_t offset_taken = 0;
inline constexpr uint32_t offset_refused = 1;

} // namespace rb24
