#include "platform/file_device/mapped_words.h"

#include <cstring>

namespace razaziz::file_device {

namespace {

constexpr uint32_t word_size = 4;

// The part of one word a range covers: its bytes first to first + count
// within the word, at offset `at` of the caller's bytes.
struct word_part {
    uint32_t index;
    uint32_t first;
    uint32_t count;
    uint32_t at;
};

// Calls visit for every word the range of device bytes touches, in order;
// an empty range touches none. The last word of a device whose size is not
// a multiple of 4 lies within the mapping's last page (mappings are whole
// pages), and only the device's own bytes of it are taken or changed.
template <typename Visit> void for_each_word(uint32_t offset, uint32_t length, Visit visit) {
    if (length == 0)
        return;
    const uint64_t end = uint64_t{offset} + length;
    for (uint64_t start = offset - offset % word_size; start < end; start += word_size) {
        const uint64_t from = start > offset ? start : offset;
        const uint64_t to = start + word_size < end ? start + word_size : end;
        visit(word_part{static_cast<uint32_t>(start / word_size),
                        static_cast<uint32_t>(from - start), static_cast<uint32_t>(to - from),
                        static_cast<uint32_t>(from - offset)});
    }
}

} // namespace

void read_words(const volatile uint32_t *words, uint32_t offset, uint8_t *dst, uint32_t length) {
    for_each_word(offset, length, [&](const word_part &part) {
        const uint32_t value = words[part.index];
        uint8_t bytes[word_size];
        std::memcpy(bytes, &value, word_size);
        std::memcpy(dst + part.at, bytes + part.first, part.count);
    });
}

void write_words(volatile uint32_t *words, uint32_t offset, const uint8_t *src, uint32_t length) {
    for_each_word(offset, length, [&](const word_part &part) {
        uint32_t value = part.count < word_size ? words[part.index] : 0;
        uint8_t bytes[word_size];
        std::memcpy(bytes, &value, word_size);
        std::memcpy(bytes + part.first, src + part.at, part.count);
        std::memcpy(&value, bytes, word_size);
        words[part.index] = value;
    });
}

} // namespace razaziz::file_device
