// The AVX-512 kernel (AVX512F and AVX512BW): vectors of 16 double-words,
// one pair per block (vector_blocks does the work). Unpacks work within
// each 128-bit lane, so a permutation of the 64-bit lanes puts the words in
// order; the decoders take their words with one permutation of words.

#include "transfer/mirror_kernels.h"

#if RAZAZIZ_X86_KERNELS

// GCC 12's AVX-512 intrinsics start from an undefined vector, which it
// then warns may be used uninitialized (GCC bug 105593).
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

RAZAZIZ_TARGET_PUSH("avx512f,avx512bw")
#include "transfer/mirror_blocks.h"

namespace razaziz {

namespace {

struct avx512_unit {
    using vector = __m512i;
    static constexpr size_t dwords = 16;

    // The 64-bit lanes of v in the order of index.
    static inline vector lanes(vector index, vector v) {
        return _mm512_permutexvar_epi64(index, v);
    }

    static inline vector load(const uint8_t *at) { return _mm512_loadu_si512(at); }
    template <bool streamed> static inline void store(uint8_t *at, vector value) {
        if (streamed)
            _mm512_stream_si512(reinterpret_cast<__m512i *>(at), value);
        else
            _mm512_storeu_si512(at, value);
    }
    static inline void end_streams() { _mm_sfence(); }
    static inline vector zero() { return _mm512_setzero_si512(); }
    // Copy 1 is the low half already; copy 2 gets there by swapping the
    // halves. One permutation of words then places the low halves: fewer
    // operations per block than shifts, packs and a permutation of lanes,
    // which shows most on short reads.
    static inline vector copy1(vector v) { return v; }
    static inline vector copy2(vector v) { return _mm512_rol_epi32(v, 16); }
    static inline vector bit_or(vector a, vector b) { return _mm512_or_si512(a, b); }
    static inline vector bit_xor(vector a, vector b) { return _mm512_xor_si512(a, b); }
    // Word i of the result is word 2i of the 64 words of a then b (index
    // bit 5 picks b).
    static inline vector pack(vector a, vector b) {
        const vector even_words =
            _mm512_set_epi16(62, 60, 58, 56, 54, 52, 50, 48, 46, 44, 42, 40, 38, 36, 34, 32, //
                             30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
        return _mm512_permutex2var_epi16(a, even_words, b);
    }
    // Words 0-15 into the low halves of the lanes, 16-31 into the high
    // halves, where the unpacks double them.
    static inline void doubled(vector words, vector &low, vector &high) {
        const vector halves = lanes(_mm512_set_epi64(7, 3, 6, 2, 5, 1, 4, 0), words);
        low = _mm512_unpacklo_epi16(halves, halves);
        high = _mm512_unpackhi_epi16(halves, halves);
    }
    static inline bool low_halves_zero(vector v) {
        return _mm512_test_epi32_mask(v, _mm512_set1_epi32(0xFFFF)) == 0;
    }
    static inline bool all_zero(vector v) { return _mm512_test_epi64_mask(v, v) == 0; }
};

} // namespace

RAZAZIZ_MIRROR_KERNELS(avx512_kernels, "avx512", vector_blocks<avx512_unit>)

} // namespace razaziz

RAZAZIZ_TARGET_POP

#endif
