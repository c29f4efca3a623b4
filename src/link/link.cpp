#include "link/link.h"

#include <cstdlib>
#include <cstring>

#include "link/driver.h"
#include "link/state.h"

namespace razaziz {

namespace {

bool holds_handle() {
    return state.device != nullptr && state.device != INVALID_HANDLE_VALUE;
}

// The library keeps at most one handle: the release gives it back, and a
// handle it no longer uses is closed before the device is opened again.
void close_held_handle() {
    if (holds_handle())
        driver::close_device(state.device);
    state.device = INVALID_HANDLE_VALUE;
}

} // namespace

bool open_link() {
    if (state.link_open)
        return true;
    close_held_handle();
    state.device = driver::open_device();
    if (!holds_handle())
        return false;
    uint32_t size = 0;
    if (!driver::query_size(state.device, size)) {
        close_held_handle();
        return false;
    }
    state.link_open = true;
    state.device_size = size;
    state.guard_limit = size;
    // A device of 0 bytes is open but holds nothing: the first open says so.
    if (state.mode.reads_device || state.released)
        return size != 0;
    return load_shadow() && size != 0;
}

void close_link() {
    state.link_open = false;
    close_held_handle();
}

bool load_shadow() {
    state.shadow_loaded = false;
    if (state.shadow == nullptr) {
        // One byte at least, so that an empty device still has a shadow to hold.
        state.shadow =
            static_cast<uint8_t *>(std::malloc(state.device_size ? state.device_size : 1));
        if (state.shadow == nullptr)
            return false;
    }
    uint32_t count = 0;
    if (!driver::positioned_read(state.device, 0, state.shadow, state.device_size, count) ||
        count != state.device_size)
        return false;
    state.shadow_loaded = true;
    return true;
}

void drop_shadow() {
    std::free(state.shadow);
    state.shadow = nullptr;
    state.shadow_loaded = false;
}

void shadow_put(uint32_t device_offset, uint32_t length, const void *src) {
    if (state.shadow != nullptr && length != 0)
        std::memcpy(state.shadow + device_offset, src, length);
}

void shadow_get(uint32_t device_offset, void *dst, uint32_t length) {
    if (length != 0)
        std::memcpy(dst, state.shadow + device_offset, length);
}

namespace {

bool reads_from_shadow() {
    return !state.mode.reads_device && state.shadow_loaded;
}

} // namespace

bool device_read(uint32_t device_offset, void *dst, uint32_t length) {
    if (!open_link())
        return false;
    uint32_t count = 0;
    return driver::positioned_read(state.device, device_offset, dst, length, count) &&
           count == length;
}

// A loaded shadow implies an open link: only the release closes the link,
// and it drops the shadow.
bool fetch(uint32_t device_offset, void *dst, uint32_t length) {
    if (!reads_from_shadow())
        return device_read(device_offset, dst, length);
    shadow_get(device_offset, dst, length);
    return true;
}

const uint8_t *fetch_view(uint32_t device_offset, uint32_t length, uint8_t *staging) {
    if (reads_from_shadow())
        return state.shadow + device_offset;
    return device_read(device_offset, staging, length) ? staging : nullptr;
}

bool read_back(uint32_t device_offset, void *dst, uint32_t length) {
    if (!device_read(device_offset, dst, length))
        return false;
    shadow_put(device_offset, length, dst);
    return true;
}

bool device_write(uint32_t device_offset, const void *src, uint32_t length) {
    if (!open_link())
        return false;
    uint32_t count = 0;
    const bool ok = driver::positioned_write(state.device, device_offset, src, length, count);
    shadow_put(device_offset, count, src);
    return ok && count == length;
}

} // namespace razaziz
