#include "link/link.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/address_map.h"
#include "core/state.h"
#include "platform/device_choice.h"

namespace razaziz {

namespace {

// The requests go through the table of the backend that opened the device
// (platform/device_backend.h says what each hook does).
bool open_device() {
    const device_backend &backend = backend_for_open();
    device_handle handle = nullptr;
    if (!backend.open(handle))
        return false;
    state.device = held_device{&backend, handle};
    return true;
}

bool read_at(uint32_t offset, void *dst, uint32_t length, uint32_t &count) {
    return state.device.backend->read_at(state.device.handle, offset, dst, length, count);
}

bool write_at(uint32_t offset, const void *src, uint32_t length, uint32_t &count) {
    return state.device.backend->write_at(state.device.handle, offset, src, length, count);
}

// The one-pass hooks, which a backend that never holds its device's bytes
// in memory leaves null.
bool holds_in_memory() {
    return state.device.backend->holds_in_memory != nullptr &&
           state.device.backend->holds_in_memory(state.device.handle);
}

bool read_decoded(uint32_t offset, uint8_t *dst, uint32_t n, word_decoder decode, uint32_t &count) {
    return state.device.backend->read_decoded(state.device.handle, offset, dst, n, decode, count);
}

bool write_encoded(uint32_t offset, const uint8_t *src, uint32_t n, word_encoder encode,
                   uint32_t &count) {
    return state.device.backend->write_encoded(state.device.handle, offset, src, n, encode, count);
}

// The library keeps at most one handle: the release gives it back, and a
// handle it no longer uses is closed before the device is opened again. A
// handle whose close failed is still open and still held; false then, and
// the next open closes it first.
bool close_held_handle() {
    if (!state.device.held())
        return true;
    if (!state.device.backend->close(state.device.handle))
        return false;
    state.device = held_device{};
    return true;
}

// The shadow starts on a page boundary (shadow_alignment): copies out of
// it run as fast as between aligned buffers. One byte at least, so that an
// empty device still has a shadow to hold.
bool allocate_shadow() {
    const size_t bytes = state.device_size != 0 ? state.device_size : 1;
    if (bytes > SIZE_MAX - shadow_alignment)
        return false;
    void *memory = std::malloc(bytes + shadow_alignment);
    if (memory == nullptr)
        return false;
    const auto address = reinterpret_cast<uintptr_t>(memory);
    state.shadow_memory = memory;
    state.shadow = static_cast<uint8_t *>(memory) +
                   (shadow_alignment - address % shadow_alignment) % shadow_alignment;
    return true;
}

} // namespace

bool open_link() {
    if (state.link_open)
        return true;
    if (!close_held_handle())
        return false;
    if (!open_device())
        return false;
    uint32_t size = 0;
    if (!query_size(size)) {
        close_held_handle();
        return false;
    }
    state.link_open = true;
    state.device_size = size;
    set_guard_limit(size);
    // A device of 0 bytes is open but holds nothing: the first open says so.
    if (state.mode.reads_device || state.released)
        return size != 0;
    return load_shadow() && size != 0;
}

void close_link() {
    state.link_open = false;
    close_held_handle();
}

bool query_size(uint32_t &size) {
    return state.device.backend->size(state.device.handle, size);
}

bool query_inventory(uint8_t (&reply)[rb24::inventory_reply_size]) {
    return state.device.backend->inventory(state.device.handle, reply);
}

bool load_shadow() {
    const route_change change;
    set_shadow_loaded(false);
    if (state.shadow == nullptr && !allocate_shadow())
        return false;
    uint32_t count = 0;
    if (!read_at(0, state.shadow, state.device_size, count) || count != state.device_size)
        return false;
    set_shadow_loaded(true);
    return true;
}

// Reads turn to the device before the shadow goes.
void drop_shadow() {
    const route_change change;
    set_shadow_loaded(false);
    std::free(state.shadow_memory);
    state.shadow_memory = nullptr;
    state.shadow = nullptr;
}

namespace {

// A library that stopped vouching for its shadow (below) sends the device
// nothing until it is configured again: a call that waited for the library
// lock meanwhile fails here, and reads the shadow nowhere, as it is no
// longer loaded.
bool may_send() {
    return state.configured.load(std::memory_order_relaxed) && open_link();
}

} // namespace

bool device_read(uint32_t device_offset, void *dst, uint32_t length) {
    if (!may_send())
        return false;
    uint32_t count = 0;
    return read_at(device_offset, dst, length, count) && count == length;
}

bool device_in_memory() {
    return may_send() && holds_in_memory();
}

bool device_read_decoded(uint32_t device_offset, uint8_t *dst, uint32_t n, word_decoder decode) {
    uint32_t count = 0;
    return read_decoded(device_offset, dst, n, decode, count) && count == n;
}

bool read_back(uint32_t device_offset, void *dst, uint32_t length) {
    if (!device_read(device_offset, dst, length))
        return false;
    shadow_put(device_offset, length, dst);
    return true;
}

namespace {

bool write_whole(uint32_t device_offset, const void *src, uint32_t length) {
    if (!may_send())
        return false;
    uint32_t count = 0;
    return write_at(device_offset, src, length, count) && count == length;
}

// After a failed or short write: the device's bytes of its range, whatever
// it took, into the shadow; when they cannot be read the shadow no longer
// tells the device's bytes, and the library stops serving until it is
// configured again.
void reread_into_shadow(uint32_t device_offset, uint32_t length) {
    if (!state.shadow_loaded)
        return;
    changing_shadow();
    if (device_read(device_offset, state.shadow + device_offset, length))
        return;
    set_shadow_loaded(false);
    set_configured(false);
}

} // namespace

bool device_write(uint32_t device_offset, const void *src, uint32_t length) {
    if (!write_whole(device_offset, src, length)) {
        reread_into_shadow(device_offset, length);
        return false;
    }
    shadow_put(device_offset, length, src);
    return true;
}

bool device_write_encoded(uint32_t device_offset, const uint8_t *src, uint32_t n,
                          word_encoder encode) {
    uint32_t count = 0;
    if (!may_send() || !write_encoded(device_offset, src, n, encode, count) || count != n) {
        reread_into_shadow(device_offset, dword_bytes * n);
        return false;
    }
    if (state.shadow != nullptr)
        encode(src, state.shadow + device_offset, n);
    return true;
}

bool write_from_shadow(uint32_t device_offset, uint32_t length) {
    if (write_whole(device_offset, state.shadow + device_offset, length))
        return true;
    reread_into_shadow(device_offset, length);
    return false;
}

} // namespace razaziz
