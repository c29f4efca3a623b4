// The link to the device: opening and sizing it, the in-memory copy, and
// the reads and writes the engines make through them.
#pragma once

#include <cstdint>

namespace razaziz {

// Opens and sizes the device unless the link is already open, and loads the
// in-memory copy when the mode reads from it and no release happened yet.
// 0 when the device is open and sized (and the copy loaded where this call
// had to load it), 1 on failure.
int open_link();

// Loads the whole device into the in-memory copy with one positioned read,
// allocating the copy first where it is missing. False on failure; the copy
// then stays marked as not loaded.
bool load_shadow();

// Frees the in-memory copy.
void drop_shadow();

// Copies into and out of the in-memory copy at a device offset. No bounds
// test: callers pass ranges inside the device. shadow_put does nothing
// while there is no copy.
void shadow_put(uint32_t device_offset, uint32_t length, const void *src);
void shadow_get(uint32_t device_offset, void *dst, uint32_t length);

// The engines' device access. Each opens the link first and fails when it
// cannot; a transfer that moves fewer bytes than asked fails.

// Bytes of the store: from the in-memory copy unless the mode reads from
// the device (or no copy is loaded).
bool fetch(uint32_t device_offset, void *dst, uint32_t length);
// The same bytes as a pointer: into the copy, or into staging after a
// device read. Null on failure.
const uint8_t *fetch_view(uint32_t device_offset, uint32_t length, uint8_t *staging);
// Always from the device; the copy is not touched.
bool device_read(uint32_t device_offset, void *dst, uint32_t length);
// A read-back of written bytes: from the device, then into the copy.
bool read_back(uint32_t device_offset, void *dst, uint32_t length);
// To the device; the copy takes exactly the bytes the driver reported written.
bool device_write(uint32_t device_offset, const void *src, uint32_t length);

} // namespace razaziz
