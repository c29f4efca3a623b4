// The mirrored layout word by word, the tests' own model of it: the plain
// loops that the mirror kernels and the backends' one-pass transfers must
// equal. Copy 1 of each word in a double-word's low half, copy 2 in its high.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mirrored_words_model {

inline bool copies_agree(const uint8_t *dword) {
    return dword[0] == dword[2] && dword[1] == dword[3];
}

// n double-words into 2n bytes; with check, up to the first double-word
// whose copies differ. The number of words decoded.
inline size_t decode(const uint8_t *dwords, uint8_t *dst, size_t n, bool check) {
    for (size_t i = 0; i < n; ++i) {
        if (check && !copies_agree(dwords + 4 * i))
            return i;
        dst[2 * i] = dwords[4 * i];
        dst[2 * i + 1] = dwords[4 * i + 1];
    }
    return n;
}

inline size_t decode_checked(const uint8_t *dwords, uint8_t *dst, size_t n) {
    return decode(dwords, dst, n, true);
}

// 2n bytes into n double-words, each word in both copies.
inline void encode(const uint8_t *src, uint8_t *dwords, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        dwords[4 * i] = dwords[4 * i + 2] = src[2 * i];
        dwords[4 * i + 1] = dwords[4 * i + 3] = src[2 * i + 1];
    }
}

} // namespace mirrored_words_model
