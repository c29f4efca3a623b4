// An image file behind a device: the file holds the device's bytes, which
// every read takes from it and every write puts into it, so that a device
// costs no memory of its size. Plain stdio keeps it the same on Linux and
// Windows; the stream is unbuffered, so a write the file refuses leaves
// nothing pending.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

namespace rb24sim {

class image_file {
  public:
    // Opens path for update, or for reading only, and tells its size;
    // nullptr when the file cannot be opened or sized, or is larger than a
    // 32-bit size can say.
    static std::unique_ptr<image_file> open(const char *path, bool read_only, uint32_t &size);

    ~image_file();
    image_file(const image_file &) = delete;
    image_file &operator=(const image_file &) = delete;

    // Writes length bytes at offset and flushes; false when the file refused
    // them, some of them perhaps written.
    bool write(uint32_t offset, const uint8_t *bytes, uint32_t length);

    // Reads length bytes at offset; false when the file cannot give them.
    bool read(uint32_t offset, uint8_t *bytes, uint32_t length);

  private:
    explicit image_file(std::FILE *file) : file_(file) {}

    std::FILE *file_;
};

} // namespace rb24sim
