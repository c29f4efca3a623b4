// The simulated SRAM: its bytes, the bytes stuck by a test, and the image
// file the bytes are written through to, if any.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "device_bytes.h"
#include "image_file.h"

namespace rb24sim {

class device {
  public:
    // Both return nullptr when the device cannot be made, memory for its
    // bytes included. A read-only image is never written: every write fails
    // and stores nothing.
    static std::unique_ptr<device> in_memory(uint32_t size);
    static std::unique_ptr<device> from_image(const char *path, bool read_only);

    uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }

    // How many of length bytes from offset lie inside the device.
    uint32_t available(uint32_t offset, uint32_t length) const;

    // What a driver read sees: stuck bytes give their value. The range must
    // lie inside the device.
    void read(uint32_t offset, uint8_t *target, uint32_t length) const;

    // A driver write: stuck bytes keep their value. False when the image
    // is read-only (nothing stored) or its file refused the bytes; memory
    // and file then stay alike, holding the old bytes, as after a write that
    // fails whole (where the file refuses the old bytes too, memory takes
    // what the file holds).
    bool write(uint32_t offset, const uint8_t *source, uint32_t length);

    // Changes the stored bytes whether stuck or not; clamped to the device.
    // Nothing changes on a read-only image.
    void poke(uint32_t offset, const uint8_t *source, uint32_t length);

    void stick(uint32_t offset, uint8_t value);
    void unstick_all() { stuck_.clear(); }

  private:
    device(device_bytes bytes, std::unique_ptr<image_file> image, bool read_only)
        : bytes_(std::move(bytes)), image_(std::move(image)), read_only_(read_only) {}

    bool write_through(uint32_t offset, uint32_t length);

    // Calls store(at, count) for each run of bytes that are not stuck within
    // length bytes from offset, in order, until one returns false.
    template <typename Store> bool for_each_free_run(uint32_t offset, uint32_t length, Store store);

    device_bytes bytes_;
    std::map<uint32_t, uint8_t> stuck_;
    std::unique_ptr<image_file> image_;
    bool read_only_;
};

} // namespace rb24sim
