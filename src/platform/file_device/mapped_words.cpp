#include "platform/file_device/mapped_words.h"

#include <cstring>

namespace razaziz::file_device {

namespace {

constexpr uint32_t word_size = 4;

// A range of device bytes as the words it touches: a first and a last word
// that it may cover in part, and the whole words between, which move at
// memory speed. A word covered only in part is one the range starts or
// ends inside; the last word of a device whose size is not a multiple of 4
// lies within the mapping's last page (mappings are whole pages), and only
// the device's own bytes of it are taken or changed.
struct word_span {
    uint32_t head;       // bytes of the range in its first word, when it starts inside one
    uint32_t head_skip;  // bytes of that word before the range
    uint32_t first_full; // index of the first whole word
    uint32_t full;       // whole words
    uint32_t tail;       // bytes of the range in the word after them, when it ends inside one
};

word_span span_of(uint32_t offset, uint32_t length) {
    word_span span{};
    span.head_skip = offset % word_size;
    if (span.head_skip != 0) {
        const uint32_t room = word_size - span.head_skip;
        span.head = length < room ? length : room;
    }
    const uint32_t rest = length - span.head;
    span.first_full = (offset + span.head) / word_size;
    span.full = rest / word_size;
    span.tail = rest % word_size;
    return span;
}

// The whole words, in ascending order, each one aligned 32-bit access of
// the mapping. On x86 they are one rep movsd, as Linux's own
// __iowrite32_copy moves words to device memory: on a device's memory,
// which is mapped uncached, the processor makes exactly those accesses, and
// on the memory pages of a file it moves whole cache lines, at the speed of
// memcpy. Elsewhere each word is one volatile load or store, and the
// caller's side of it a 4-byte copy, which the compiler makes one plain
// access, never a call.
#if defined(__x86_64__) || defined(__i386__)
void move_words(volatile void *to, const volatile void *from, uint32_t count) {
    asm volatile("rep movsl" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
}

void read_full(const volatile uint32_t *words, uint8_t *dst, uint32_t count) {
    move_words(dst, words, count);
}

void write_full(volatile uint32_t *words, const uint8_t *src, uint32_t count) {
    move_words(words, src, count);
}
#else
void read_full(const volatile uint32_t *words, uint8_t *dst, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t word = words[i];
        std::memcpy(dst + i * word_size, &word, word_size);
    }
}

void write_full(volatile uint32_t *words, const uint8_t *src, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t word;
        std::memcpy(&word, src + i * word_size, word_size);
        words[i] = word;
    }
}
#endif

void read_part(const volatile uint32_t &word, uint32_t skip, uint8_t *dst, uint32_t count) {
    const uint32_t value = word;
    uint8_t bytes[word_size];
    std::memcpy(bytes, &value, word_size);
    for (uint32_t i = 0; i < count; ++i)
        dst[i] = bytes[skip + i];
}

void write_part(volatile uint32_t &word, uint32_t skip, const uint8_t *src, uint32_t count) {
    uint32_t value = word;
    uint8_t bytes[word_size];
    std::memcpy(bytes, &value, word_size);
    for (uint32_t i = 0; i < count; ++i)
        bytes[skip + i] = src[i];
    std::memcpy(&value, bytes, word_size);
    word = value;
}

} // namespace

void read_words(const volatile uint32_t *words, uint32_t offset, uint8_t *dst, uint32_t length) {
    const word_span span = span_of(offset, length);
    if (span.head != 0)
        read_part(words[offset / word_size], span.head_skip, dst, span.head);
    read_full(words + span.first_full, dst + span.head, span.full);
    if (span.tail != 0)
        read_part(words[span.first_full + span.full], 0, dst + length - span.tail, span.tail);
}

void write_words(volatile uint32_t *words, uint32_t offset, const uint8_t *src, uint32_t length) {
    const word_span span = span_of(offset, length);
    if (span.head != 0)
        write_part(words[offset / word_size], span.head_skip, src, span.head);
    write_full(words + span.first_full, src + span.head, span.full);
    if (span.tail != 0)
        write_part(words[span.first_full + span.full], 0, src + length - span.tail, span.tail);
}

} // namespace razaziz::file_device
