// Encoding and decoding of mirrored words: each 16-bit word w of the store
// is the device double-word w | w << 16, copy 1 in the low half.
//
// The word loops run in kernels of one instruction set each (mirror_blocks.h
// and mirror_kernels_<set>.cpp): portable C++, SSE2, AVX2 and AVX-512. The library
// takes the best one this CPU runs, chosen once, at the first use; a DLL
// built for any i686 CPU therefore still loads and works on one without SSE2.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace razaziz {

// Decodes n double-words into 2·n bytes of dst, taking copy 1. With check
// set, a word whose copies differ stops the decoding before it is placed.
// Returns the number of words placed: n, or the index of the first word
// whose copies differ; dst holds nothing beyond the words placed. Ranges
// of streamed_decode_words or more are placed with stores past the caches,
// where the kernel has them: they would only push the reader's other data
// out of caches they cannot fit in. Inline (below): a short read calls the
// kernel straight away.
inline size_t decode_words(const uint8_t *dwords, uint8_t *dst, size_t n, bool check);

// Encodes the 2·n bytes of src into n double-words holding both copies.
// Ranges whose double-words exceed the last-level cache are stored past
// the caches, where the kernel can; smaller ones stay in the cache for the
// next read of them.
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

// ---- The kernels, for the library's choice and for tests and benchmarks

// Words a kernel handles per block: its clean path makes one check and one
// branch per block, none per word. Ranges of fewer words go word by word.
inline constexpr size_t mirror_block_words = 32;

// One kernel: the loops above (decode_words split by its check and by
// whether it streams, encode_words by whether it streams).
struct mirror_kernels {
    const char *name;
    size_t (*decode_checked)(const uint8_t *dwords, uint8_t *dst, size_t n);
    void (*decode_unchecked)(const uint8_t *dwords, uint8_t *dst, size_t n);
    size_t (*decode_checked_streaming)(const uint8_t *dwords, uint8_t *dst, size_t n);
    void (*decode_unchecked_streaming)(const uint8_t *dwords, uint8_t *dst, size_t n);
    void (*encode)(const uint8_t *src, uint8_t *dwords, size_t n);
    void (*encode_streaming)(const uint8_t *src, uint8_t *dwords, size_t n);
    bool (*holds)(const uint8_t *dwords, const uint8_t *src, size_t n);
};

enum class mirror_kernel_set { portable, sse2, avx2, avx512 };

// The kernel of an instruction set, or null where this build or this CPU
// cannot run it. The portable kernel runs everywhere.
const mirror_kernels *runnable_kernels(mirror_kernel_set set);

// The kernel the library uses: the widest set this CPU runs, chosen at the
// first use. Until then kernel_in_use holds a table whose every entry
// chooses, then runs its own entry of the chosen kernel; the word loops
// therefore call through kernel_in_use without testing it first.
extern std::atomic<const mirror_kernels *> kernel_in_use;
const mirror_kernels &chosen_kernels();

inline const mirror_kernels &kernels_in_use() {
    return *kernel_in_use.load(std::memory_order_relaxed);
}

// Words of a range that encode_words stores past the caches: its
// double-words fill more than the last-level cache this CPU reports.
// Known once the kernel is chosen (none streams before).
extern std::atomic<size_t> streamed_encode_words;

// Words of a range that decode_words places past the caches: 8 MiB of
// double-words, more than a cache keeps of a read for its reader.
inline constexpr size_t streamed_decode_words = size_t{2} << 20;

inline size_t decode_words(const uint8_t *dwords, uint8_t *dst, size_t n, bool check) {
    const mirror_kernels &kernels = kernels_in_use();
    const bool streams = __builtin_expect(n >= streamed_decode_words, 0);
    if (check)
        return (streams ? kernels.decode_checked_streaming : kernels.decode_checked)(dwords, dst,
                                                                                     n);
    (streams ? kernels.decode_unchecked_streaming : kernels.decode_unchecked)(dwords, dst, n);
    return n;
}

} // namespace razaziz
