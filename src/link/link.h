// The link to the device: opening and sizing it, the shadow (the in-memory
// image of the whole device), and the reads and writes the engines make
// through them.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/shadow_sequence.h"
#include "core/state.h"
#include "protocol/rb24_protocol.h"

namespace razaziz {

// Opens and sizes the device unless the link is already open, and loads the
// shadow when the mode reads from it and no release happened yet. True when
// the device is open and sized (and the shadow loaded where this call had to
// load it).
bool open_link();

// Closes the link and gives the device handle back, so that the device is
// free for others (an exclusive driver, a locked device file) until the
// next open_link. A handle whose close fails is kept, and the next
// open_link closes it first.
void close_link();

// The size and inventory requests to the device the link holds, opened by
// open_link. False when the request fails (the inventory's reply is 192
// bytes).
bool query_size(uint32_t &size);
bool query_inventory(uint8_t (&reply)[rb24::inventory_reply_size]);

// Loads the whole device into the shadow with one read, allocating the
// shadow first where it is missing. False on failure; the shadow then stays
// marked as not loaded.
bool load_shadow();

// Frees the shadow.
void drop_shadow();

// Copies into and out of the shadow at a device offset. No bounds test:
// callers pass ranges inside the device. shadow_put, whose caller holds
// the library lock, does nothing while there is no shadow. Inline, so that
// a copy of a fixed size is a load.
inline void shadow_put(uint32_t device_offset, uint32_t length, const void *src) {
    if (state.shadow != nullptr && length != 0) {
        changing_shadow();
        std::memcpy(state.shadow + device_offset, src, length);
    }
}
inline void shadow_get(uint32_t device_offset, void *dst, uint32_t length) {
    if (length != 0)
        std::memcpy(dst, state.shadow + device_offset, length);
}

// Reads are served from the shadow: the mode reads from it and it is
// loaded. A loaded shadow implies an open link: only the release closes
// the link, and it drops the shadow. Code is laid out for this case: a
// read from the device costs far more than a jump anyway.
inline bool reads_from_shadow() {
    return __builtin_expect(state.read_route.load(std::memory_order_relaxed) != route::device, 1);
}

// The engines' device access. Each opens the link first and fails when it
// cannot; a transfer that moves fewer bytes than asked fails.

// Always from the device; the shadow is not touched.
bool device_read(uint32_t device_offset, void *dst, uint32_t length);

// Bytes of the store: from the shadow unless the mode reads from the device
// (or no shadow is loaded).
inline bool fetch(uint32_t device_offset, void *dst, uint32_t length) {
    if (!reads_from_shadow())
        return device_read(device_offset, dst, length);
    shadow_get(device_offset, dst, length);
    return true;
}

// Where an engine that a read's route chose takes its bytes from: a read
// without the lock never reaches the device, whatever the route says by
// then, as its engines read from the shadow by their type.
enum class source { shadow, device };

// The bytes of the store at a device offset as a pointer: into the shadow,
// or into staging after a device read of length() bytes, which only a
// device read works out. Null on failure.
template <source from, typename Length>
inline const uint8_t *fetch_view_of(uint32_t device_offset, uint8_t *staging, Length length) {
    if constexpr (from == source::shadow) {
        if (state.shadow == nullptr) // never: a loaded shadow is there
            __builtin_unreachable();
        return state.shadow + device_offset;
    } else {
        const uint32_t n = length();
        return device_read(device_offset, staging, n) ? staging : nullptr;
    }
}

template <source from>
inline const uint8_t *fetch_view(uint32_t device_offset, uint32_t length, uint8_t *staging) {
    return fetch_view_of<from>(device_offset, staging, [length] { return length; });
}

// Mirrored transfers that pass the device's bytes through in one pass, n
// double-words at a device offset decoded into dst or encoded from src by
// one of the mirror kernels, with no staging: only while the device holds
// its bytes in memory (device_in_memory, which opens the link first). The
// read is true when all n were placed; the write keeps the shadow as
// device_write does.
bool device_in_memory();
bool device_read_decoded(uint32_t device_offset, uint8_t *dst, uint32_t n, word_decoder decode);
bool device_write_encoded(uint32_t device_offset, const uint8_t *src, uint32_t n,
                          word_encoder encode);

// A read-back of written bytes: from the device, then into the shadow.
bool read_back(uint32_t device_offset, void *dst, uint32_t length);

// Writes keep the shadow equal to the device. A write that succeeds puts
// its bytes there; one that fails or comes back short reads its range from
// the device into the shadow, whatever the device took of it. When that
// read fails too, the library no longer vouches for its shadow: the shadow
// is marked not loaded and the library not configured, so every call that
// takes the library lock refuses until vem_sram_access loads it afresh.

// Writes go through the shadow itself while it is loaded: the bytes are
// put together in it and the device takes them from there.
inline bool writes_through_shadow() {
    return state.shadow_loaded;
}
// To the device from src; the shadow takes the bytes once they are written.
bool device_write(uint32_t device_offset, const void *src, uint32_t length);
// To the device from the shadow's own bytes at device_offset, which the
// caller put there (writes_through_shadow) inside its change of the shadow
// (changing_shadow).
bool write_from_shadow(uint32_t device_offset, uint32_t length);

} // namespace razaziz
