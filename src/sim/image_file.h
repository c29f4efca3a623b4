// An image file behind a device: loaded whole once, then written through on
// every change so the file always holds what the device holds. Plain stdio
// keeps it the same on Linux and Windows; the stream is unbuffered, so a
// write the file refuses leaves nothing pending.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "device_bytes.h"

namespace rb24sim {

class image_file {
  public:
    // Opens path for update, or for reading only, and loads its contents;
    // nullptr when the file cannot be opened or read, or is larger than a
    // 32-bit size can say.
    static std::unique_ptr<image_file> open(const char *path, bool read_only,
                                            device_bytes &contents);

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
