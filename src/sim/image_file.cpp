#include "image_file.h"

namespace rb24sim {
namespace {

constexpr uint64_t largest_image = 0xFFFFFFFFu;

// fseek's long is 32 bits on Windows (and on 32-bit Linux): the 64-bit
// forms, which both C libraries offer, reach every offset of an image.
bool seek_to(std::FILE *file, uint64_t offset, int origin = SEEK_SET) {
    return fseeko64(file, static_cast<int64_t>(offset), origin) == 0;
}

// The file's size, from the position at its end; false when the file cannot say.
bool size_of(std::FILE *file, uint64_t &size) {
    if (!seek_to(file, 0, SEEK_END)) {
        return false;
    }
    const int64_t end = ftello64(file);
    size = static_cast<uint64_t>(end);
    return end >= 0;
}

} // namespace

std::unique_ptr<image_file> image_file::open(const char *path, bool read_only, uint32_t &size) {
    if (path == nullptr) {
        return nullptr;
    }
    std::FILE *file = std::fopen(path, read_only ? "rb" : "r+b");
    if (file == nullptr) {
        return nullptr;
    }
    std::unique_ptr<image_file> image(new image_file(file));
    uint64_t bytes = 0;
    uint8_t first = 0;
    // A file that gives no byte where it has some (a folder) is no image.
    if (std::setvbuf(file, nullptr, _IONBF, 0) != 0 || !size_of(file, bytes) ||
        bytes > largest_image || (bytes > 0 && !image->read(0, &first, 1))) {
        return nullptr;
    }
    size = static_cast<uint32_t>(bytes);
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
    if (length == 0) {
        return true;
    }
    const bool got = seek_to(file_, offset) && std::fread(bytes, 1, length, file_) == length;
    std::clearerr(file_);
    return got;
}

} // namespace rb24sim
