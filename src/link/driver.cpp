#include "link/driver.h"

namespace razaziz::driver {

HANDLE open_device() {
    return CreateFileA(rb24::device_path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       0, nullptr);
}

bool close_device(HANDLE device) {
    return CloseHandle(device) != FALSE;
}

bool query_size(HANDLE device, uint32_t &size) {
    uint8_t in[rb24::word_buffer_size] = {};
    uint8_t out[rb24::word_buffer_size] = {};
    DWORD returned = 0;
    if (!DeviceIoControl(device, rb24::IOCTL_SRAM_GET_SIZE, in, sizeof in, out, sizeof out,
                         &returned, nullptr))
        return false;
    size = rb24::load_word(out);
    return true;
}

bool query_inventory(HANDLE device, uint8_t (&reply)[rb24::inventory_reply_size]) {
    uint8_t in[rb24::word_buffer_size] = {};
    DWORD returned = 0;
    return DeviceIoControl(device, rb24::IOCTL_SRAM_GET_INVENTORY, in, sizeof in, reply,
                           sizeof reply, &returned, nullptr) != FALSE;
}

namespace {

// The first half of every positioned transfer.
bool set_offset(HANDLE device, uint32_t offset) {
    uint8_t in[rb24::word_buffer_size];
    uint8_t status[rb24::word_buffer_size] = {};
    rb24::store_word(in, offset);
    DWORD returned = 0;
    if (!DeviceIoControl(device, rb24::IOCTL_SRAM_SET_OFFSET, in, sizeof in, status, sizeof status,
                         &returned, nullptr))
        return false;
    return rb24::load_word(status) == rb24::offset_taken;
}

// Both halves run on the same handle with nothing between them; the library
// lock or the configuring calls keep other requests out.
template <typename Transfer>
bool positioned(HANDLE device, uint32_t offset, uint32_t length, uint32_t &count,
                Transfer transfer) {
    count = 0;
    if (!set_offset(device, offset))
        return false;
    DWORD moved = 0;
    if (!transfer(&moved))
        return false;
    count = moved < length ? moved : length; // a driver never moves more than asked
    return true;
}

} // namespace

bool positioned_read(HANDLE device, uint32_t offset, void *dst, uint32_t length, uint32_t &count) {
    return positioned(device, offset, length, count, [&](DWORD *moved) {
        return ReadFile(device, dst, length, moved, nullptr) != FALSE;
    });
}

bool positioned_write(HANDLE device, uint32_t offset, const void *src, uint32_t length,
                      uint32_t &count) {
    return positioned(device, offset, length, count, [&](DWORD *moved) {
        return WriteFile(device, src, length, moved, nullptr) != FALSE;
    });
}

} // namespace razaziz::driver
