// The simulated SRAM: its bytes (in memory, or in the image file that holds
// them), and the bytes stuck by a test.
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

    uint32_t size() const { return size_; }

    // How many of length bytes from offset lie inside the device.
    uint32_t available(uint32_t offset, uint32_t length) const;

    // What a driver read sees: stuck bytes give their value. The range must
    // lie inside the device. False when the image file cannot give the bytes.
    bool read(uint32_t offset, uint8_t *target, uint32_t length) const;

    // A driver write: stuck bytes keep their value. False when the image
    // is read-only (nothing stored) or its file refused the bytes; the file
    // then holds the old bytes again, as after a write that fails whole. A
    // write of more than write_piece bytes goes to the file in pieces of
    // that size: the pieces before the refused one keep the new bytes.
    bool write(uint32_t offset, const uint8_t *source, uint32_t length);

    // Changes the stored bytes whether stuck or not; clamped to the device.
    // Nothing changes on a read-only image.
    void poke(uint32_t offset, const uint8_t *source, uint32_t length);

    void stick(uint32_t offset, uint8_t value);
    void unstick_all() { stuck_.clear(); }

    // The largest write whose old bytes are kept until the file took it:
    // the library's largest staged transfer.
    static constexpr uint32_t write_piece = 16 * 1024 * 1024;

  private:
    device(uint32_t size, device_bytes bytes, std::unique_ptr<image_file> image, bool read_only)
        : size_(size), bytes_(std::move(bytes)), image_(std::move(image)), read_only_(read_only) {}

    // The free bytes of one piece into the file; on a refusal the piece's
    // old bytes go back.
    bool write_piece_to_file(uint32_t offset, const uint8_t *source, uint32_t length);

    // Calls store(at, count) for each run of bytes that are not stuck within
    // length bytes from offset, in order, until one returns false.
    template <typename Store> bool for_each_free_run(uint32_t offset, uint32_t length, Store store);

    uint32_t size_;
    device_bytes bytes_; // an in-memory device's bytes; an image's are in its file
    std::map<uint32_t, uint8_t> stuck_;
    std::unique_ptr<image_file> image_;
    bool read_only_;
};

} // namespace rb24sim
