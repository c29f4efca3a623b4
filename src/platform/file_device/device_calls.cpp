// The driver protocol answered by the open device file: the size and the
// texts taken at the open, the position that SET_OFFSET sets, and the
// transfers from it.
#include <cstring>

#include "platform/file_device/file_device.h"
#include "platform/file_device/file_transfer.h"
#include "platform/file_device/open_device.h"
#include "razaziz_layout.h"

namespace razaziz::file_device {

namespace {

// One device file at a time: the library holds one handle.
open_device held;

HANDLE held_handle() {
    return static_cast<HANDLE>(&held);
}

// The offset may equal the size: a transfer there moves nothing.
uint32_t set_offset(uint32_t offset) {
    if (offset > held.size)
        return rb24::offset_refused;
    held.position = offset;
    return rb24::offset_taken;
}

// The answer of a request, or 0 bytes for a request this driver does not
// know or an output too small for its answer.
DWORD answer(DWORD code, uint32_t input, uint8_t *out, DWORD out_size) {
    switch (code) {
    case rb24::IOCTL_SRAM_GET_SIZE:
        if (out_size < rb24::word_buffer_size)
            return 0;
        razaziz_store_le32(out, held.size);
        return rb24::word_buffer_size;
    case rb24::IOCTL_SRAM_SET_OFFSET:
        if (out_size < rb24::word_buffer_size)
            return 0;
        razaziz_store_le32(out, set_offset(input));
        return rb24::word_buffer_size;
    case rb24::IOCTL_SRAM_GET_INVENTORY:
        if (out_size < rb24::inventory_reply_size)
            return 0;
        std::memset(out, 0, rb24::inventory_reply_size);
        std::memcpy(out, held.texts, sizeof held.texts);
        return rb24::inventory_reply_size;
    default:
        return 0;
    }
}

// A transfer of length bytes from the position, which advances by the bytes
// moved when the transfer succeeds. A null buffer moves nothing but zero
// bytes.
template <typename Transfer>
BOOL transfer(HANDLE handle, const void *buffer, DWORD length, LPDWORD count, Transfer move) {
    if (count != nullptr)
        *count = 0;
    uint32_t moved = 0;
    if (!owns(handle) || (buffer == nullptr && length != 0) || !move(moved))
        return FALSE;
    held.position += moved;
    if (count != nullptr)
        *count = moved;
    return TRUE;
}

} // namespace

HANDLE open(const char *path, const char *options) {
    device_options chosen;
    if (held.fd >= 0 || path == nullptr || !parse_options(options, chosen) ||
        !open_file(path, chosen, held))
        return INVALID_HANDLE_VALUE;
    return held_handle();
}

bool owns(HANDLE handle) {
    return held.fd >= 0 && handle == held_handle();
}

BOOL control(HANDLE handle, DWORD code, LPVOID in, DWORD in_size, LPVOID out, DWORD out_size,
             LPDWORD returned) {
    if (returned != nullptr)
        *returned = 0;
    if (!owns(handle) || in == nullptr || in_size < rb24::word_buffer_size || out == nullptr)
        return FALSE;
    const uint32_t input = razaziz_load_le32(static_cast<const uint8_t *>(in));
    const DWORD size = answer(code, input, static_cast<uint8_t *>(out), out_size);
    if (returned != nullptr)
        *returned = size;
    return size != 0 ? TRUE : FALSE;
}

BOOL read(HANDLE handle, LPVOID buffer, DWORD length, LPDWORD count) {
    return transfer(handle, buffer, length, count, [&](uint32_t &moved) {
        return read_device(held, static_cast<uint8_t *>(buffer), length, moved);
    });
}

BOOL write(HANDLE handle, LPCVOID buffer, DWORD length, LPDWORD count) {
    return transfer(handle, buffer, length, count, [&](uint32_t &moved) {
        return write_device(held, static_cast<const uint8_t *>(buffer), length, moved);
    });
}

BOOL close(HANDLE handle) {
    if (!owns(handle))
        return FALSE;
    close_file(held);
    return TRUE;
}

} // namespace razaziz::file_device
