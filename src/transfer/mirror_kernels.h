// The loops every mirrored-word kernel shares, over blocks of
// mirror_block_words words: a kernel of one instruction set supplies the
// block steps (Ops below), and these loops walk a range with them.
//
// A block is checked whole in registers and stored only when it is clean,
// so the clean path has one branch per block. A block whose check fails is
// redone word by word, which places the words before the difference and
// touches nothing after it. A range that is no multiple of the block ends
// with one more block laid over its last words: the words it repeats are
// clean and get the same bytes again. Ranges shorter than a block go word
// by word.
//
// Ops, each step on one block (static, inline, of its instruction set):
//   bool decode_block(const uint8_t *dwords, uint8_t *dst)  check; store copy 1 if clean
//   bool clean_block(const uint8_t *dwords)                 check only
//   void narrow_block(const uint8_t *dwords, uint8_t *dst)  copy 1, unchecked
//   void encode_block(const uint8_t *src, uint8_t *dwords)
//   bool holds_block(const uint8_t *dwords, const uint8_t *src)
//
// Everything here is inlined into the kernel's entry points, which carry the
// kernel's target attribute: the loops then compile for that instruction set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "razaziz_layout.h"
#include "transfer/mirror_codec.h"

#if defined(__i386__) || defined(__x86_64__)
#define RAZAZIZ_X86_KERNELS 1
#else
#define RAZAZIZ_X86_KERNELS 0
#endif

#define RAZAZIZ_KERNEL_LOOP inline __attribute__((always_inline))

namespace razaziz {

extern const mirror_kernels portable_kernels;
#if RAZAZIZ_X86_KERNELS
extern const mirror_kernels sse2_kernels;
extern const mirror_kernels avx2_kernels;
#endif

namespace kernel_words {

RAZAZIZ_KERNEL_LOOP bool copies_agree(const uint8_t *dword) {
    const uint32_t value = razaziz_load_le32(dword);
    return ((value ^ (value >> 16)) & 0xFFFFu) == 0;
}

RAZAZIZ_KERNEL_LOOP void narrow(const uint8_t *dword, uint8_t *dst) {
    dst[0] = dword[0];
    dst[1] = dword[1];
}

RAZAZIZ_KERNEL_LOOP size_t checked(const uint8_t *dwords, uint8_t *dst, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        if (!copies_agree(dwords + 4 * i))
            return i;
        narrow(dwords + 4 * i, dst + 2 * i);
    }
    return n;
}

RAZAZIZ_KERNEL_LOOP size_t clean(const uint8_t *dwords, size_t n) {
    size_t i = 0;
    while (i < n && copies_agree(dwords + 4 * i))
        ++i;
    return i;
}

RAZAZIZ_KERNEL_LOOP void narrowed(const uint8_t *dwords, uint8_t *dst, size_t n) {
    for (size_t i = 0; i < n; ++i)
        narrow(dwords + 4 * i, dst + 2 * i);
}

RAZAZIZ_KERNEL_LOOP void encoded(const uint8_t *src, uint8_t *dwords, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        dwords[4 * i] = dwords[4 * i + 2] = src[2 * i];
        dwords[4 * i + 1] = dwords[4 * i + 3] = src[2 * i + 1];
    }
}

RAZAZIZ_KERNEL_LOOP bool held(const uint8_t *dwords, const uint8_t *src, size_t n) {
    uint32_t differ = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t word = razaziz_load_le16(src + 2 * i);
        differ |= razaziz_load_le32(dwords + 4 * i) ^ (word | (word << 16));
    }
    return differ == 0;
}

} // namespace kernel_words

template <typename Ops> struct block_loops {
    static constexpr size_t block = mirror_block_words;

    // Runs step(first word of a block) over n >= block words: whole blocks
    // from word 0, then the last block of the range where n is no multiple
    // of it. Returns n, or the first word not known done when a step fails.
    template <typename Step> RAZAZIZ_KERNEL_LOOP static size_t blocks(size_t n, Step step) {
        size_t done = 0;
        for (; done + block <= n; done += block)
            if (!step(done))
                return done;
        if (done < n && !step(n - block))
            return done;
        return n;
    }

    RAZAZIZ_KERNEL_LOOP static size_t decode_checked(const uint8_t *dwords, uint8_t *dst,
                                                     size_t n) {
        const size_t done = n < block
                                ? 0
                                : blocks(
                                      n, [&](size_t i) __attribute__((always_inline)) {
                                          return Ops::decode_block(dwords + 4 * i, dst + 2 * i);
                                      });
        if (done == n)
            return n;
        return done + kernel_words::checked(dwords + 4 * done, dst + 2 * done, n - done);
    }

    RAZAZIZ_KERNEL_LOOP static size_t clean_words(const uint8_t *dwords, size_t n) {
        const size_t done = n < block ? 0
                                      : blocks(
                                            n, [&](size_t i) __attribute__((always_inline)) {
                                                return Ops::clean_block(dwords + 4 * i);
                                            });
        if (done == n)
            return n;
        return done + kernel_words::clean(dwords + 4 * done, n - done);
    }

    RAZAZIZ_KERNEL_LOOP static void decode_unchecked(const uint8_t *dwords, uint8_t *dst,
                                                     size_t n) {
        if (n < block)
            return kernel_words::narrowed(dwords, dst, n);
        blocks(
            n, [&](size_t i) __attribute__((always_inline)) {
                Ops::narrow_block(dwords + 4 * i, dst + 2 * i);
                return true;
            });
    }

    RAZAZIZ_KERNEL_LOOP static void encode(const uint8_t *src, uint8_t *dwords, size_t n) {
        if (n < block)
            return kernel_words::encoded(src, dwords, n);
        blocks(
            n, [&](size_t i) __attribute__((always_inline)) {
                Ops::encode_block(src + 2 * i, dwords + 4 * i);
                return true;
            });
    }

    RAZAZIZ_KERNEL_LOOP static bool holds(const uint8_t *dwords, const uint8_t *src, size_t n) {
        if (n < block)
            return kernel_words::held(dwords, src, n);
        return blocks(
                   n, [&](size_t i) __attribute__((always_inline)) {
                       return Ops::holds_block(dwords + 4 * i, src + 2 * i);
                   }) == n;
    }
};

} // namespace razaziz

// The entry points of one kernel, compiled for its instruction set, and its
// table. target is a string of GCC's target attribute, or empty.
#define RAZAZIZ_MIRROR_KERNELS(table, label, target, Ops)                                          \
    namespace {                                                                                    \
    target size_t table##_decode_checked(const uint8_t *dwords, uint8_t *dst, size_t n) {          \
        return block_loops<Ops>::decode_checked(dwords, dst, n);                                   \
    }                                                                                              \
    target void table##_decode_unchecked(const uint8_t *dwords, uint8_t *dst, size_t n) {          \
        block_loops<Ops>::decode_unchecked(dwords, dst, n);                                        \
    }                                                                                              \
    target size_t table##_clean_words(const uint8_t *dwords, size_t n) {                           \
        return block_loops<Ops>::clean_words(dwords, n);                                           \
    }                                                                                              \
    target void table##_encode(const uint8_t *src, uint8_t *dwords, size_t n) {                    \
        block_loops<Ops>::encode(src, dwords, n);                                                  \
    }                                                                                              \
    target bool table##_holds(const uint8_t *dwords, const uint8_t *src, size_t n) {               \
        return block_loops<Ops>::holds(dwords, src, n);                                            \
    }                                                                                              \
    }                                                                                              \
    const mirror_kernels table = {                                                                 \
        label,          table##_decode_checked, table##_decode_unchecked, table##_clean_words,     \
        table##_encode, table##_holds};
