#include "platform/rb24_driver/rb24_driver.h"

#include "platform/platform.h"

namespace razaziz::rb24_driver {

namespace {

HANDLE system_handle(device_handle handle) {
    return static_cast<HANDLE>(handle);
}

// A request with a 4-byte input, answered in out.
template <size_t out_size>
bool request(device_handle handle, DWORD code, uint32_t input, uint8_t (&out)[out_size]) {
    uint8_t in[rb24::word_buffer_size];
    rb24::store_word(in, input);
    DWORD returned = 0;
    // out_size is deduced from the array, so the driver is told the buffer's real room: 4 bytes
    // for a word, 192 for the inventory.
    return DeviceIoControl(system_handle(handle), code, in, sizeof in, out, out_size, &returned,
                           nullptr) != FALSE;
}

bool open(device_handle &handle) {
    const HANDLE opened = CreateFileA(rb24::device_path, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    // Failure is INVALID_HANDLE_VALUE, not null, and leaves the caller's handle unchanged.
    if (opened == INVALID_HANDLE_VALUE)
        return false;
    handle = opened;
    return true;
}

bool close(device_handle handle) {
    return CloseHandle(system_handle(handle)) != FALSE;
}

bool size(device_handle handle, uint32_t &bytes) {
    uint8_t out[rb24::word_buffer_size] = {};
    if (!request(handle, rb24::IOCTL_SRAM_GET_SIZE, 0, out))
        return false;
    bytes = rb24::load_word(out);
    return true;
}

bool inventory(device_handle handle, uint8_t (&reply)[rb24::inventory_reply_size]) {
    return request(handle, rb24::IOCTL_SRAM_GET_INVENTORY, 0, reply);
}

// The positioned transfer: both halves on the same handle with nothing
// between them, which the library's one transfer at a time ensures.
template <typename Transfer>
bool positioned(device_handle handle, uint32_t offset, uint32_t length, uint32_t &count,
                Transfer transfer) {
    // Cleared first, so a refused position or a failed transfer reports 0 bytes; a short transfer
    // still succeeds, with its smaller count.
    count = 0;
    uint8_t status[rb24::word_buffer_size] = {};
    if (!request(handle, rb24::IOCTL_SRAM_SET_OFFSET, offset, status) ||
        rb24::load_word(status) != rb24::offset_taken)
        return false;
    DWORD moved = 0;
    if (!transfer(system_handle(handle), &moved))
        return false;
    count = moved < length ? moved : length; // a driver never moves more than asked
    return true;
}

bool read_at(device_handle handle, uint32_t offset, void *dst, uint32_t length, uint32_t &count) {
    return positioned(handle, offset, length, count, [&](HANDLE device, DWORD *moved) {
        return ReadFile(device, dst, length, moved, nullptr) != FALSE;
    });
}

bool write_at(device_handle handle, uint32_t offset, const void *src, uint32_t length,
              uint32_t &count) {
    return positioned(handle, offset, length, count, [&](HANDLE device, DWORD *moved) {
        return WriteFile(device, src, length, moved, nullptr) != FALSE;
    });
}

} // namespace

// The device's bytes are never in memory here: no one-pass transfers.
const device_backend backend = {"rb24_driver", open,     close,   size,    inventory,
                                read_at,       write_at, nullptr, nullptr, nullptr};

} // namespace razaziz::rb24_driver
