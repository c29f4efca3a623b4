#include "platform/null_device/null_device.h"

namespace razaziz::null_device {

namespace {

bool open(device_handle &) {
    return false;
}

// No open succeeds, so the library never calls the hooks below; each still
// answers as a backend whose device failed.
bool close(device_handle) {
    return false;
}

bool size(device_handle, uint32_t &) {
    return false;
}

bool inventory(device_handle, uint8_t (&)[rb24::inventory_reply_size]) {
    return false;
}

bool read_at(device_handle, uint32_t, void *, uint32_t, uint32_t &count) {
    count = 0;
    return false;
}

bool write_at(device_handle, uint32_t, const void *, uint32_t, uint32_t &count) {
    count = 0;
    return false;
}

} // namespace

// The device's bytes are never in memory here: no one-pass transfers.
const device_backend backend = {"null_device", open,     close,   size,    inventory,
                                read_at,       write_at, nullptr, nullptr, nullptr};

} // namespace razaziz::null_device
