// The file device backend's table, over the one device file it holds.
#include <cstdlib>
#include <cstring>

#include "platform/file_device/file_device.h"
#include "platform/file_device/file_transfer.h"
#include "platform/file_device/open_device.h"

namespace razaziz::file_device {

namespace {

// One device file at a time: the library holds one handle.
open_device held;

// An unset variable and an empty one both count as no device file, so callers test only for null.
const char *named_path() {
    const char *path = std::getenv("RAZAZIZ_DEVICE");
    return path != nullptr && *path != '\0' ? path : nullptr;
}

open_device &device_of(device_handle handle) {
    return *static_cast<open_device *>(handle);
}

// Refuses a second open while held has a descriptor, so a reopen depends on close_file leaving
// held.fd negative. The tests run in order: the file is opened only once a path is named and the
// options parse, and handle is set only on success.
bool open(device_handle &handle) {
    device_options chosen;
    const char *path = named_path();
    if (held.fd >= 0 || path == nullptr ||
        !parse_options(std::getenv("RAZAZIZ_DEVICE_OPTIONS"), chosen) ||
        !open_file(path, chosen, held))
        return false;
    handle = &held;
    return true;
}

bool close(device_handle handle) {
    close_file(device_of(handle));
    return true;
}

bool size(device_handle handle, uint32_t &bytes) {
    bytes = device_of(handle).size;
    return true;
}

bool inventory(device_handle handle, uint8_t (&reply)[rb24::inventory_reply_size]) {
    const open_device &device = device_of(handle);
    // Clears all 192 bytes first, so those past the copied texts read as zero instead of the
    // caller's old contents.
    std::memset(reply, 0, sizeof reply);
    std::memcpy(reply, device.texts, sizeof device.texts);
    return true;
}

bool read_at(device_handle handle, uint32_t offset, void *dst, uint32_t length, uint32_t &count) {
    return read_device(device_of(handle), offset, static_cast<uint8_t *>(dst), length, count);
}

bool write_at(device_handle handle, uint32_t offset, const void *src, uint32_t length,
              uint32_t &count) {
    return write_device(device_of(handle), offset, static_cast<const uint8_t *>(src), length,
                        count);
}

bool holds_in_memory(device_handle handle) {
    return device_of(handle).in_page_cache;
}

bool read_decoded(device_handle handle, uint32_t offset, uint8_t *dst, uint32_t n,
                  word_decoder decode, uint32_t &count) {
    // The qualified name selects the function that takes an open_device, not this hook of the same
    // name.
    return file_device::read_decoded(device_of(handle), offset, dst, n, decode, count);
}

bool write_encoded(device_handle handle, uint32_t offset, const uint8_t *src, uint32_t n,
                   word_encoder encode, uint32_t &count) {
    return file_device::write_encoded(device_of(handle), offset, src, n, encode, count);
}

} // namespace

// Tells only that a path is named, not that it opens: a wrong path still selects this backend,
// whose open then fails, with no fallback to the default one.
bool named() {
    return named_path() != nullptr;
}

// Initialized by position, so the entries must keep the order of device_backend's fields.
const device_backend backend = {"file_device", open,         close,    size,
                                inventory,     read_at,      write_at, holds_in_memory,
                                read_decoded,  write_encoded};

} // namespace razaziz::file_device
