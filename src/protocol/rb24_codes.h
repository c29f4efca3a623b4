/* The RB24 SRAM driver protocol in plain C: the device's names, the control
 * codes and the sizes and values of their buffers. This is where the numbers
 * are written; rb24_protocol.h gives them to the library and the simulated
 * driver as constants, and the reference kernel driver (driver/) includes
 * this header as it stands. */
#ifndef RB24_CODES_H
#define RB24_CODES_H

#include <stdint.h>

/* The device, as a program opens it and as a kernel driver names it (the
 * two kernel names are wide strings). */
#define RB24_DEVICE_NAME "RB24_SRAM"
#define RB24_DEVICE_PATH "\\\\.\\" RB24_DEVICE_NAME
#define RB24_KERNEL_DEVICE_NAME L"\\Device\\" RB24_DEVICE_NAME
#define RB24_KERNEL_LINK_NAME L"\\DosDevices\\" RB24_DEVICE_NAME

/* CTL_CODE(FILE_DEVICE_UNKNOWN, function, METHOD_BUFFERED, FILE_ANY_ACCESS) */
#define RB24_FILE_DEVICE_UNKNOWN 0x22u
#define RB24_FILE_ANY_ACCESS 0u
#define RB24_METHOD_BUFFERED 0u
#define RB24_CONTROL_CODE(function)                                                                \
    ((RB24_FILE_DEVICE_UNKNOWN << 16) | (RB24_FILE_ANY_ACCESS << 14) | ((function) << 2) |         \
     RB24_METHOD_BUFFERED)

#define RB24_FUNCTION_GET_SIZE 0x82Bu
#define RB24_FUNCTION_SET_OFFSET 0x807u
#define RB24_FUNCTION_GET_INVENTORY 0x82Cu

#define RB24_IOCTL_SRAM_GET_SIZE RB24_CONTROL_CODE(RB24_FUNCTION_GET_SIZE)
#define RB24_IOCTL_SRAM_SET_OFFSET RB24_CONTROL_CODE(RB24_FUNCTION_SET_OFFSET)
#define RB24_IOCTL_SRAM_GET_INVENTORY RB24_CONTROL_CODE(RB24_FUNCTION_GET_INVENTORY)

/* Every request carries a 4-byte input: GET_SIZE none in particular,
 * SET_OFFSET the device offset, GET_INVENTORY 0. GET_SIZE answers the size
 * and SET_OFFSET a status in 4 bytes; GET_INVENTORY answers 192 bytes, three
 * NUL-terminated 32-byte texts and 96 bytes the library does not read.
 * Values are little-endian. */
#define RB24_WORD_BUFFER_SIZE 4u
#define RB24_INVENTORY_REPLY_SIZE 192u
#define RB24_INVENTORY_TEXT_SIZE 32u
#define RB24_INVENTORY_TEXT_COUNT 3u

/* A word of a request's buffer: RB24_WORD_BUFFER_SIZE bytes, little-endian. */
static inline void rb24_store_word(uint8_t *buffer, uint32_t value) {
    for (unsigned i = 0; i < RB24_WORD_BUFFER_SIZE; ++i)
        buffer[i] = (uint8_t)(value >> (8 * i));
}

static inline uint32_t rb24_load_word(const uint8_t *buffer) {
    uint32_t value = 0;
    for (unsigned i = 0; i < RB24_WORD_BUFFER_SIZE; ++i)
        value |= (uint32_t)buffer[i] << (8 * i);
    return value;
}

/* SET_OFFSET status: 0 when the offset is taken (it may equal the size). */
#define RB24_OFFSET_TAKEN 0u
#define RB24_OFFSET_REFUSED 1u

#endif
