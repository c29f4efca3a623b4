// Encoding and decoding of mirrored words: each 16-bit word w of the store
// is the device double-word w | w << 16, copy 1 in the low half.
#pragma once

#include <cstddef>
#include <cstdint>

namespace razaziz {

// Decodes n double-words into 2·n bytes of dst, taking copy 1. With check
// set, a word whose copies differ stops the decoding before it is placed.
// Returns the number of words placed: n, or the index of the first word
// whose copies differ.
size_t decode_words(const uint8_t *dwords, uint8_t *dst, size_t n, bool check);

// Encodes the 2·n bytes of src into n double-words holding both copies.
void encode_words(const uint8_t *src, uint8_t *dwords, size_t n);

// True when the n double-words hold both copies of the 2·n bytes of src.
bool holds_words(const uint8_t *dwords, const uint8_t *src, size_t n);

// The byte of a double-word at an odd logical offset (high byte, 1) or at an
// even one (low byte, 0), and its copy two bytes above.
inline uint8_t copy1_byte(const uint8_t *dword, uint32_t odd) {
    return dword[odd];
}
inline uint8_t copy2_byte(const uint8_t *dword, uint32_t odd) {
    return dword[odd + 2];
}

// Stores a byte into both copies of its half of a double-word.
inline void merge_byte(uint8_t *dword, uint32_t odd, uint8_t value) {
    dword[odd] = value;
    dword[odd + 2] = value;
}

} // namespace razaziz
