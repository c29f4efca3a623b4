/*
 * Forwards each device request to the backend kept beside the handle, so both come from the same
 * open. Every call after open_device needs a held device, as it goes through that backend pointer.
 */
#include "link/driver.h"

#include "platform/device_choice.h"

namespace razaziz::driver {

bool open_device(held_device &device) {
    const device_backend &backend = backend_for_open();
    device_handle handle = nullptr;
    if (!backend.open(handle))
        return false;
    // Stored only once the open succeeds; a failed one leaves device unchanged.
    device = held_device{&backend, handle};
    return true;
}

bool close_device(held_device &device) {
    // A refused close keeps backend and handle, so device still counts as held.
    if (!device.backend->close(device.handle))
        return false;
    device = held_device{};
    return true;
}

bool query_size(const held_device &device, uint32_t &size) {
    return device.backend->size(device.handle, size);
}

bool query_inventory(const held_device &device, uint8_t (&reply)[rb24::inventory_reply_size]) {
    return device.backend->inventory(device.handle, reply);
}

bool read_at(const held_device &device, uint32_t offset, void *dst, uint32_t length,
             uint32_t &count) {
    // Nothing here compares count with length.
    return device.backend->read_at(device.handle, offset, dst, length, count);
}

bool write_at(const held_device &device, uint32_t offset, const void *src, uint32_t length,
              uint32_t &count) {
    return device.backend->write_at(device.handle, offset, src, length, count);
}

} // namespace razaziz::driver
