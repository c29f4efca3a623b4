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
//   bool checked(const uint8_t *dwords, uint8_t *dst)   check; store copy 1 if clean
//   void narrow_block(const uint8_t *dwords, uint8_t *dst)  copy 1, unchecked
//   bool checked_streamed(...), void narrow_streamed(...)  the same, stored past
//                                          the caches to dst on a cache line
//   void end_streams()                     orders streamed stores before later ones
//   void encode_block(const uint8_t *src, uint8_t *dwords)
//   void encode_streamed(...)              the same, stored past the caches to
//                                          dwords on a cache line
//   bool holds_block(const uint8_t *dwords, const uint8_t *src)
// The vector kernels get theirs from vector_blocks, written once over the
// primitives of their vector unit.
//
// A kernel file includes this between RAZAZIZ_TARGET_PUSH and
// RAZAZIZ_TARGET_POP (mirror_kernels.h): everything here then compiles for
// its instruction set, and lives in an unnamed namespace, so that each
// kernel file has its own copy and no copy made for one instruction set
// can stand in for another's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "razaziz_layout.h"
#include "transfer/mirror_kernels.h"

#define RAZAZIZ_KERNEL_LOOP inline __attribute__((always_inline))

namespace razaziz {
namespace {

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
    // from word 0 up to the last block of the range, which ends at word n
    // (and repeats words of the block before where n is no multiple of
    // block). Returns n, or the first word not known done when a step fails.
    template <typename Step> RAZAZIZ_KERNEL_LOOP static size_t blocks(size_t n, Step step) {
        const size_t last = n - block;
        size_t done = 0;
        for (; done < last; done += block)
            if (!step(done))
                return done;
        return step(last) ? n : done;
    }

    // The same for steps that cannot fail.
    template <typename Step> RAZAZIZ_KERNEL_LOOP static void every_block(size_t n, Step step) {
        blocks(
            n, [&](size_t i) __attribute__((always_inline)) {
                step(i);
                return true;
            });
    }

    RAZAZIZ_KERNEL_LOOP static size_t decode_checked(const uint8_t *dwords, uint8_t *dst,
                                                     size_t n) {
        const size_t done = n < block ? 0
                                      : blocks(
                                            n, [&](size_t i) __attribute__((always_inline)) {
                                                return Ops::checked(dwords + 4 * i, dst + 2 * i);
                                            });
        if (done == n)
            return n;
        return done + kernel_words::checked(dwords + 4 * done, dst + 2 * done, n - done);
    }

    RAZAZIZ_KERNEL_LOOP static void decode_unchecked(const uint8_t *dwords, uint8_t *dst,
                                                     size_t n) {
        if (n < block)
            return kernel_words::narrowed(dwords, dst, n);
        every_block(n, [&](size_t i) { Ops::narrow_block(dwords + 4 * i, dst + 2 * i); });
    }

    RAZAZIZ_KERNEL_LOOP static void encode(const uint8_t *src, uint8_t *dwords, size_t n) {
        if (n < block)
            return kernel_words::encoded(src, dwords, n);
        every_block(n, [&](size_t i) { Ops::encode_block(src + 2 * i, dwords + 4 * i); });
    }

    // The decoders past the caches, for ranges far larger than they are: a
    // block's 64 bytes of words fill one cache line. Words up to the first
    // line of dst go the ordinary way, then whole blocks are streamed, then
    // the rest, from a block whose check fails on, the ordinary way again.
    static constexpr size_t line_bytes = 2 * block;
    static constexpr size_t no_line = ~size_t{0};

    // Words before dst + 2 * lead lands on a line; no_line where no word does.
    RAZAZIZ_KERNEL_LOOP static size_t words_to_line(const uint8_t *dst) {
        const auto address = reinterpret_cast<uintptr_t>(dst);
        return address % 2 != 0 ? no_line : (line_bytes - address % line_bytes) % line_bytes / 2;
    }

    RAZAZIZ_KERNEL_LOOP static size_t decode_checked_streaming(const uint8_t *dwords, uint8_t *dst,
                                                               size_t n) {
        const size_t lead = words_to_line(dst);
        if (lead == no_line || n < lead + block)
            return decode_checked(dwords, dst, n);
        size_t done = kernel_words::checked(dwords, dst, lead);
        if (done < lead)
            return done;
        while (done + block <= n && Ops::checked_streamed(dwords + 4 * done, dst + 2 * done))
            done += block;
        Ops::end_streams();
        return done + decode_checked(dwords + 4 * done, dst + 2 * done, n - done);
    }

    RAZAZIZ_KERNEL_LOOP static void decode_unchecked_streaming(const uint8_t *dwords, uint8_t *dst,
                                                               size_t n) {
        const size_t lead = words_to_line(dst);
        if (lead == no_line || n < lead + block)
            return decode_unchecked(dwords, dst, n);
        kernel_words::narrowed(dwords, dst, lead);
        size_t done = lead;
        for (; done + block <= n; done += block)
            Ops::narrow_streamed(dwords + 4 * done, dst + 2 * done);
        Ops::end_streams();
        decode_unchecked(dwords + 4 * done, dst + 2 * done, n - done);
    }

    // The encoder past the caches, for ranges larger than the last-level
    // cache, where stores that keep the lines would only evict them again
    // (and read each line first): words up to the first line of dwords the
    // ordinary way, then whole blocks streamed (two lines each), then the
    // rest the ordinary way. The same bytes as encode.
    RAZAZIZ_KERNEL_LOOP static size_t words_to_dword_line(const uint8_t *dwords) {
        const auto address = reinterpret_cast<uintptr_t>(dwords);
        return address % 4 != 0 ? no_line : (line_bytes - address % line_bytes) % line_bytes / 4;
    }

    RAZAZIZ_KERNEL_LOOP static void encode_streaming(const uint8_t *src, uint8_t *dwords,
                                                     size_t n) {
        const size_t lead = words_to_dword_line(dwords);
        if (lead == no_line || n < lead + block)
            return encode(src, dwords, n);
        kernel_words::encoded(src, dwords, lead);
        size_t done = lead;
        for (; done + block <= n; done += block)
            Ops::encode_streamed(src + 2 * done, dwords + 4 * done);
        Ops::end_streams();
        encode(src + 2 * done, dwords + 4 * done, n - done);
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

// The block steps of a vector unit V, whose vectors hold V::dwords
// double-words each. V supplies (static, inline, of its instruction set):
//   vector load(const uint8_t *), zero()
//   template <bool streamed> void store(uint8_t *, vector)
//                                         streamed: past the caches, on a vector boundary
//   void end_streams()                    orders streamed stores before later ones
//   vector copy1(vector), copy2(vector)   each double-word with that copy in its
//                                         low half, its high half as pack needs it
//   vector bit_or(vector, vector), bit_xor(vector, vector)
//   vector pack(vector a, vector b)       the low halves of a then b, in order
//   void doubled(vector words, vector &low, vector &high)
//                                         each word twice: the double-words of
//                                         words' first and second half
//   bool low_halves_zero(vector), all_zero(vector)
// Copy 2 in the low halves is both what the check compares copy 1 with (a
// double-word XOR its copy2 has a zero low half where the copies agree) and,
// packed, the bytes a clean block places.
template <typename V> struct vector_blocks {
    using vector = typename V::vector;
    static constexpr size_t pairs = mirror_block_words / (2 * V::dwords);
    static constexpr size_t in = 4 * V::dwords;  // bytes of double-words a vector holds
    static constexpr size_t out = 2 * V::dwords; // bytes of words

    template <bool streamed>
    RAZAZIZ_KERNEL_LOOP static bool checked_to(const uint8_t *dwords, uint8_t *dst) {
        vector packed[pairs];
        vector differ = V::zero();
        for (size_t k = 0; k < pairs; ++k) {
            const vector a = V::load(dwords + 2 * in * k);
            const vector b = V::load(dwords + 2 * in * k + in);
            const vector copy2_a = V::copy2(a);
            const vector copy2_b = V::copy2(b);
            differ = V::bit_or(differ, V::bit_or(V::bit_xor(a, copy2_a), V::bit_xor(b, copy2_b)));
            packed[k] = V::pack(copy2_a, copy2_b);
        }
        if (!V::low_halves_zero(differ))
            return false;
        for (size_t k = 0; k < pairs; ++k)
            V::template store<streamed>(dst + 2 * out * k, packed[k]);
        return true;
    }
    RAZAZIZ_KERNEL_LOOP static bool checked(const uint8_t *dwords, uint8_t *dst) {
        return checked_to<false>(dwords, dst);
    }
    RAZAZIZ_KERNEL_LOOP static bool checked_streamed(const uint8_t *dwords, uint8_t *dst) {
        return checked_to<true>(dwords, dst);
    }

    template <bool streamed>
    RAZAZIZ_KERNEL_LOOP static void narrowed_to(const uint8_t *dwords, uint8_t *dst) {
        for (size_t k = 0; k < pairs; ++k)
            V::template store<streamed>(dst + 2 * out * k,
                                        V::pack(V::copy1(V::load(dwords + 2 * in * k)),
                                                V::copy1(V::load(dwords + 2 * in * k + in))));
    }
    RAZAZIZ_KERNEL_LOOP static void narrow_block(const uint8_t *dwords, uint8_t *dst) {
        narrowed_to<false>(dwords, dst);
    }
    RAZAZIZ_KERNEL_LOOP static void narrow_streamed(const uint8_t *dwords, uint8_t *dst) {
        narrowed_to<true>(dwords, dst);
    }
    RAZAZIZ_KERNEL_LOOP static void end_streams() { V::end_streams(); }

    template <bool streamed>
    RAZAZIZ_KERNEL_LOOP static void encode_to(const uint8_t *src, uint8_t *dwords) {
        for (size_t k = 0; k < pairs; ++k) {
            vector low, high;
            V::doubled(V::load(src + 2 * out * k), low, high);
            V::template store<streamed>(dwords + 2 * in * k, low);
            V::template store<streamed>(dwords + 2 * in * k + in, high);
        }
    }
    RAZAZIZ_KERNEL_LOOP static void encode_block(const uint8_t *src, uint8_t *dwords) {
        encode_to<false>(src, dwords);
    }
    RAZAZIZ_KERNEL_LOOP static void encode_streamed(const uint8_t *src, uint8_t *dwords) {
        encode_to<true>(src, dwords);
    }

    RAZAZIZ_KERNEL_LOOP static bool holds_block(const uint8_t *dwords, const uint8_t *src) {
        vector differ = V::zero();
        for (size_t k = 0; k < pairs; ++k) {
            vector low, high;
            V::doubled(V::load(src + 2 * out * k), low, high);
            differ =
                V::bit_or(differ, V::bit_or(V::bit_xor(V::load(dwords + 2 * in * k), low),
                                            V::bit_xor(V::load(dwords + 2 * in * k + in), high)));
        }
        return V::all_zero(differ);
    }
};

} // namespace
} // namespace razaziz

// The entry points of one kernel and its table. Each entry point is
// flattened: every step it calls is compiled into it, whatever the inliner
// would weigh.
#define RAZAZIZ_MIRROR_KERNELS(table, label, Ops)                                                  \
    namespace {                                                                                    \
    __attribute__((flatten))                                                                       \
    size_t table##_decode_checked(const uint8_t *dwords, uint8_t *dst, size_t n) {                 \
        return block_loops<Ops>::decode_checked(dwords, dst, n);                                   \
    }                                                                                              \
    __attribute__((flatten)) void table##_decode_unchecked(const uint8_t *dwords, uint8_t *dst,    \
                                                           size_t n) {                             \
        block_loops<Ops>::decode_unchecked(dwords, dst, n);                                        \
    }                                                                                              \
    __attribute__((flatten))                                                                       \
    size_t table##_decode_checked_streaming(const uint8_t *dwords, uint8_t *dst, size_t n) {       \
        return block_loops<Ops>::decode_checked_streaming(dwords, dst, n);                         \
    }                                                                                              \
    __attribute__((flatten)) void table##_decode_unchecked_streaming(const uint8_t *dwords,        \
                                                                     uint8_t *dst, size_t n) {     \
        block_loops<Ops>::decode_unchecked_streaming(dwords, dst, n);                              \
    }                                                                                              \
    __attribute__((flatten)) void table##_encode(const uint8_t *src, uint8_t *dwords, size_t n) {  \
        block_loops<Ops>::encode(src, dwords, n);                                                  \
    }                                                                                              \
    __attribute__((flatten)) void table##_encode_streaming(const uint8_t *src, uint8_t *dwords,    \
                                                           size_t n) {                             \
        block_loops<Ops>::encode_streaming(src, dwords, n);                                        \
    }                                                                                              \
    __attribute__((flatten)) bool table##_holds(const uint8_t *dwords, const uint8_t *src,         \
                                                size_t n) {                                        \
        return block_loops<Ops>::holds(dwords, src, n);                                            \
    }                                                                                              \
    }                                                                                              \
    const mirror_kernels table = {label,                                                           \
                                  table##_decode_checked,                                          \
                                  table##_decode_unchecked,                                        \
                                  table##_decode_checked_streaming,                                \
                                  table##_decode_unchecked_streaming,                              \
                                  table##_encode,                                                  \
                                  table##_encode_streaming,                                        \
                                  table##_holds};
