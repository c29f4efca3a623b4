#include "image_file.h"

#include <algorithm>

namespace rb24sim {
namespace {

constexpr uint64_t largest_image = 0xFFFFFFFFu;

// fseek takes a long, which is 32 bits on Windows: reach far offsets in steps.
bool seek_to(std::FILE *file, uint32_t offset) {
    if (std::fseek(file, 0, SEEK_SET) != 0) {
        return false;
    }
    constexpr uint32_t step = 1u << 30;
    uint32_t left = offset;
    while (left > 0) {
        const uint32_t now = std::min(left, step);
        if (std::fseek(file, static_cast<long>(now), SEEK_CUR) != 0) {
            return false;
        }
        left -= now;
    }
    return true;
}

// A byte at 4 GiB - 1 means the file is too large; checked before loading
// anything so a huge file costs no memory.
bool fits(std::FILE *file) {
    if (!seek_to(file, static_cast<uint32_t>(largest_image))) {
        return false;
    }
    const bool past_end = std::fgetc(file) == EOF && !std::ferror(file);
    return past_end && seek_to(file, 0);
}

// Reads to the end rather than asking ftell, whose long cannot say 4 GiB on Windows.
bool load(std::FILE *file, device_bytes &contents) {
    contents.clear();
    constexpr size_t chunk = 1u << 16;
    for (;;) {
        const uint64_t had = contents.size();
        if (had == largest_image) {
            // Full: the file fits only if nothing follows.
            return std::fgetc(file) == EOF && !std::ferror(file);
        }
        const auto room = static_cast<size_t>(std::min<uint64_t>(chunk, largest_image - had));
        const auto start = static_cast<size_t>(had);
        contents.resize(start + room);
        const size_t got = std::fread(contents.data() + start, 1, room, file);
        contents.resize(start + got);
        if (got < room) {
            return !std::ferror(file);
        }
    }
}

} // namespace

std::unique_ptr<image_file> image_file::open(const char *path, bool read_only,
                                             device_bytes &contents) {
    if (path == nullptr) {
        return nullptr;
    }
    std::FILE *file = std::fopen(path, read_only ? "rb" : "r+b");
    if (file == nullptr) {
        return nullptr;
    }
    std::unique_ptr<image_file> image(new image_file(file));
    if (std::setvbuf(file, nullptr, _IONBF, 0) != 0 || !fits(file) || !load(file, contents)) {
        return nullptr;
    }
    return image;
}

image_file::~image_file() {
    std::fclose(file_);
}

bool image_file::write(uint32_t offset, const uint8_t *bytes, uint32_t length) {
    if (length == 0) {
        return true;
    }
    const bool written = seek_to(file_, offset) && std::fwrite(bytes, 1, length, file_) == length &&
                         std::fflush(file_) == 0;
    std::clearerr(file_); // a refusal is told by the result; the next write tries afresh
    return written;
}

bool image_file::read(uint32_t offset, uint8_t *bytes, uint32_t length) {
    const bool got = seek_to(file_, offset) && std::fread(bytes, 1, length, file_) == length;
    std::clearerr(file_);
    return got;
}

} // namespace rb24sim
