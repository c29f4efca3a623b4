// A device backend: how the library reaches the SRAM, at the level of the
// RB24 driver's requests. Each backend is a folder of src/platform holding
// one table of these hooks; platform/device_choice.cpp chooses the backend
// of every open.
//
//   rb24_driver/  the driver protocol (protocol/rb24_protocol.h) over the
//                 Windows device calls: the system's on Windows, on other
//                 hosts the simulated driver's (device_calls_to_simulator/)
//   file_device/  a device file, by pread/pwrite or mapped (other hosts)
//   null_device/  no device: every open fails; the least backend, from
//                 which a new one is written
//
// A new backend, in this order:
//   0. First ask whether it is needed: a device the kernel already exposes
//      as a file (an NVMEM file, a PCI memory resource, a block or
//      character device) needs none, as file_device serves it once
//      RAZAZIZ_DEVICE names that file.
//   1. The folder: a copy of null_device/ named for the backend, NAME/,
//      whose NAME.h declares razaziz::NAME::backend and whose table's name
//      is "NAME". Its CMakeLists.txt is one call,
//      razaziz_device_backend(NAME sources...), after a return() on a host
//      it does not serve; platform/CMakeLists.txt adds every folder, and
//      tests/backends links every backend.
//   2. The row: in tests/backends/backend_rows.h, one struct that stands up
//      a device of it, in the list there; the cases of
//      tests/backends/backend_promises_test.cpp then hold it to every
//      promise below, and fail until its hooks keep them.
//   3. The choice: on other hosts than Windows every backend may be the
//      build's default (RAZAZIZ_DEVICE_BACKEND=NAME); where it should serve
//      by a test of its own, or on Windows, a row of
//      platform/device_choice.cpp.
//   4. The docs: README.md's "Where things are" and, where users choose it,
//      how they do.
//
// What the library relies on, hook by hook. Every hook is synchronous and
// reports failure by its result; none keeps a position between calls, so
// each transfer names its device offset. The library calls a hook only on
// a handle that the backend's open gave and its close has not taken back,
// and makes one transfer at a time on it (under the library lock, or in
// the configuring calls). size and inventory are also sent without the
// library lock and may overlap a transfer from another thread: they leave
// transfers alone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "protocol/rb24_protocol.h"

namespace razaziz {

// A backend's own handle to its open device; only its hooks look inside.
using device_handle = void *;

// The translation a mirrored transfer makes on the way, one of the library's
// mirror kernels (transfer/mirror_codec.h): n device double-words (4·n
// bytes) against 2·n bytes of the caller's. A decoder returns the
// double-words it placed: n, or the index of the first one whose copies
// differ, past which it placed nothing.
using word_decoder = size_t (*)(const uint8_t *dwords, uint8_t *dst, size_t n);
using word_encoder = void (*)(const uint8_t *src, uint8_t *dwords, size_t n);

struct device_backend {
    // The backend's folder under src/platform, which names it everywhere.
    const char *name;
    // Opens the device for exclusive use. True with handle set; false when
    // there is no device to open, handle then untouched. A backend may
    // refuse a second open while one is held.
    bool (*open)(device_handle &handle);
    // Gives the handle back. False when it could not be closed: the handle
    // stays open, and the library tries to close it again later.
    bool (*close)(device_handle handle);
    // The device's size in bytes. False when the request fails; bytes then
    // means nothing.
    bool (*size)(device_handle handle, uint32_t &bytes);
    // The 192-byte inventory reply: three NUL-terminated 32-byte texts and
    // 96 bytes nobody reads. False when the request fails; reply then means
    // nothing.
    bool (*inventory)(device_handle handle, uint8_t (&reply)[rb24::inventory_reply_size]);
    // Moves length bytes between the device at offset and dst or src. True
    // with count the bytes moved, never more than length; fewer is a short
    // transfer, which the library takes for a failure of the request (the
    // bytes past count are neither read nor written). False on failure,
    // count then 0: nothing can be said of dst, or of the device's bytes of
    // the range. A read changes nothing on the device and nothing of dst
    // past length; a write never reads src past length.
    bool (*read_at)(device_handle handle, uint32_t offset, void *dst, uint32_t length,
                    uint32_t &count);
    bool (*write_at)(device_handle handle, uint32_t offset, const void *src, uint32_t length,
                     uint32_t &count);

    // Optional: null in a backend that never holds the device's bytes in
    // the machine's memory. True when this handle's bytes lie in ordinary
    // memory (a file mapped from the page cache), so that the two hooks
    // below serve it; false for device memory, which takes nothing but the
    // word accesses of read_at and write_at.
    bool (*holds_in_memory)(device_handle handle);
    // Move n double-words at device offset between the device and 2·n bytes
    // of the caller's in one pass, decoding or encoding them on the way;
    // only on a handle whose holds_in_memory is true. True with count the
    // double-words placed (decode may stop early) or stored, fewer when the
    // range runs past the device's end; false on failure, count then 0, and
    // nothing can be said of dst's 2·n bytes or of the device's bytes of
    // the range.
    bool (*read_decoded)(device_handle handle, uint32_t offset, uint8_t *dst, uint32_t n,
                         word_decoder decode, uint32_t &count);
    bool (*write_encoded)(device_handle handle, uint32_t offset, const uint8_t *src, uint32_t n,
                          word_encoder encode, uint32_t &count);
};

} // namespace razaziz
