// The transfers of the open device file: length bytes at a device offset,
// through the mapping in the mapped mode, else by pread and pwrite.
#pragma once

#include <cstdint>

#include "platform/device_backend.h"
#include "platform/file_device/open_device.h"

namespace razaziz::file_device {

// Each moves the bytes of the range that lie on the device and reports them
// in moved. False, moved 0, when the system reports an error or, with the
// sync option, when the bytes written cannot be put on stable storage.
bool read_device(const open_device &device, uint32_t offset, uint8_t *dst, uint32_t length,
                 uint32_t &moved);
bool write_device(const open_device &device, uint32_t offset, const uint8_t *src, uint32_t length,
                  uint32_t &moved);

// The mapped mode's one-pass transfers of n double-words, decoded straight
// out of the mapping or encoded straight into it (device.in_page_cache):
// as above, with moved the double-words placed or stored.
bool read_decoded(const open_device &device, uint32_t offset, uint8_t *dst, uint32_t n,
                  word_decoder decode, uint32_t &moved);
bool write_encoded(const open_device &device, uint32_t offset, const uint8_t *src, uint32_t n,
                   word_encoder encode, uint32_t &moved);

} // namespace razaziz::file_device
