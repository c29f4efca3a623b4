#include "transfer/mirror_codec.h"

#include "razaziz_layout.h"

namespace razaziz {

namespace {

// Words are checked a block at a time so that the clean path is a branch-free
// loop the compiler can vectorise; only a block holding a difference is
// walked word by word.
constexpr size_t block_words = 64;

uint32_t copies_differ(uint32_t dword) {
    return (dword ^ (dword >> 16)) & 0xFFFFu;
}

void decode_unchecked(const uint8_t *dwords, uint8_t *dst, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        dst[2 * i] = dwords[4 * i];
        dst[2 * i + 1] = dwords[4 * i + 1];
    }
}

size_t first_difference(const uint8_t *dwords, size_t n) {
    size_t i = 0;
    while (i < n && !copies_differ(razaziz_load_le32(dwords + 4 * i)))
        ++i;
    return i;
}

} // namespace

size_t decode_words(const uint8_t *dwords, uint8_t *dst, size_t n, bool check) {
    if (!check) {
        decode_unchecked(dwords, dst, n);
        return n;
    }
    // A block is compared whole first, while it sits in the nearest cache,
    // and placed only when it is clean: the bytes behind a difference stay
    // untouched.
    for (size_t done = 0; done < n;) {
        const size_t count = n - done < block_words ? n - done : block_words;
        const uint8_t *block = dwords + 4 * done;
        uint32_t differ = 0;
        for (size_t i = 0; i < count; ++i)
            differ |= copies_differ(razaziz_load_le32(block + 4 * i));
        const size_t clean = differ != 0 ? first_difference(block, count) : count;
        decode_unchecked(block, dst + 2 * done, clean);
        if (clean != count)
            return done + clean;
        done += count;
    }
    return n;
}

void encode_words(const uint8_t *src, uint8_t *dwords, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        dwords[4 * i] = dwords[4 * i + 2] = src[2 * i];
        dwords[4 * i + 1] = dwords[4 * i + 3] = src[2 * i + 1];
    }
}

bool holds_words(const uint8_t *dwords, const uint8_t *src, size_t n) {
    uint32_t differ = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t word = razaziz_load_le16(src + 2 * i);
        differ |= razaziz_load_le32(dwords + 4 * i) ^ (word | (word << 16));
    }
    return differ == 0;
}

} // namespace razaziz
