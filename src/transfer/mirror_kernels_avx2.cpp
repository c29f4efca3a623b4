// The AVX2 kernel: vectors of 8 double-words (vector_blocks does the work).
// AVX2 packs and unpacks within each 128-bit lane, so a permutation of the
// 64-bit lanes puts the words in order.

#include "transfer/mirror_kernels.h"

#if RAZAZIZ_X86_KERNELS

#include <immintrin.h>

RAZAZIZ_TARGET_PUSH("avx2")
#include "transfer/mirror_blocks.h"

namespace razaziz {

namespace {

struct avx2_unit {
    using vector = __m256i;
    static constexpr size_t dwords = 8;
    static constexpr int in_order = 0xD8; // 64-bit lanes 0, 2, 1, 3

    static inline vector load(const uint8_t *at) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
    }
    template <bool streamed> static inline void store(uint8_t *at, vector value) {
        if (streamed)
            _mm256_stream_si256(reinterpret_cast<__m256i *>(at), value);
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(at), value);
    }
    static inline void end_streams() { _mm_sfence(); }
    static inline vector zero() { return _mm256_setzero_si256(); }
    static inline vector copy1(vector v) { return _mm256_srai_epi32(_mm256_slli_epi32(v, 16), 16); }
    static inline vector copy2(vector v) { return _mm256_srai_epi32(v, 16); }
    static inline vector bit_or(vector a, vector b) { return _mm256_or_si256(a, b); }
    static inline vector bit_xor(vector a, vector b) { return _mm256_xor_si256(a, b); }
    static inline vector pack(vector a, vector b) {
        return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), in_order);
    }
    // Words 0-7 and 8-15 into the lanes that unpack them.
    static inline void doubled(vector words, vector &low, vector &high) {
        const vector lanes = _mm256_permute4x64_epi64(words, in_order);
        low = _mm256_unpacklo_epi16(lanes, lanes);
        high = _mm256_unpackhi_epi16(lanes, lanes);
    }
    static inline bool low_halves_zero(vector v) {
        return _mm256_testz_si256(v, _mm256_set1_epi32(0xFFFF)) != 0;
    }
    static inline bool all_zero(vector v) { return _mm256_testz_si256(v, v) != 0; }
};

} // namespace

RAZAZIZ_MIRROR_KERNELS(avx2_kernels, "avx2", vector_blocks<avx2_unit>)

} // namespace razaziz

RAZAZIZ_TARGET_POP

#endif
