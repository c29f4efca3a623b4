// The AVX2 kernel: a block is 4 vectors of 8 double-words, as in the SSE2
// kernel (copy 2 shifted down with its sign, packed with signed
// saturation); AVX2 packs within each 128-bit lane, so a permutation puts
// the packed words back in order.
#include "transfer/mirror_kernels.h"

#if RAZAZIZ_X86_KERNELS

#include <immintrin.h>

#define RAZAZIZ_AVX2 __attribute__((target("avx2")))

namespace razaziz {

namespace {

struct avx2_ops {
    static constexpr size_t vectors = mirror_block_words / 8; // of double-words
    static constexpr int in_order = 0xD8;                     // 64-bit lanes 0, 2, 1, 3

    RAZAZIZ_AVX2 static inline __m256i load(const uint8_t *at) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
    }
    RAZAZIZ_AVX2 static inline void store(uint8_t *at, __m256i value) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(at), value);
    }
    RAZAZIZ_AVX2 static inline __m256i packed(__m256i a, __m256i b) {
        return _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), in_order);
    }

    // Checks the block; with place set, stores copy 1 when it is clean.
    template <bool place>
    RAZAZIZ_AVX2 static inline bool checked(const uint8_t *dwords, uint8_t *dst) {
        __m256i words[vectors / 2];
        __m256i differ = _mm256_setzero_si256();
        for (size_t k = 0; k < vectors / 2; ++k) {
            const __m256i a = load(dwords + 64 * k);
            const __m256i b = load(dwords + 64 * k + 32);
            const __m256i copy2_a = _mm256_srai_epi32(a, 16);
            const __m256i copy2_b = _mm256_srai_epi32(b, 16);
            differ = _mm256_or_si256(differ, _mm256_or_si256(_mm256_xor_si256(a, copy2_a),
                                                             _mm256_xor_si256(b, copy2_b)));
            words[k] = packed(copy2_a, copy2_b);
        }
        if (!_mm256_testz_si256(differ, _mm256_set1_epi32(0xFFFF)))
            return false;
        for (size_t k = 0; place && k < vectors / 2; ++k)
            store(dst + 32 * k, words[k]);
        return true;
    }

    RAZAZIZ_AVX2 static inline bool decode_block(const uint8_t *dwords, uint8_t *dst) {
        return checked<true>(dwords, dst);
    }
    RAZAZIZ_AVX2 static inline bool clean_block(const uint8_t *dwords) {
        return checked<false>(dwords, nullptr);
    }

    RAZAZIZ_AVX2 static inline __m256i copy1(const uint8_t *at) {
        return _mm256_srai_epi32(_mm256_slli_epi32(load(at), 16), 16);
    }
    RAZAZIZ_AVX2 static inline void narrow_block(const uint8_t *dwords, uint8_t *dst) {
        for (size_t k = 0; k < vectors / 2; ++k)
            store(dst + 32 * k, packed(copy1(dwords + 64 * k), copy1(dwords + 64 * k + 32)));
    }

    // The 16 words of a vector, lanes reordered so that unpacking each
    // 128-bit lane doubles words 0-7 into the low vector and 8-15 into the
    // high one.
    RAZAZIZ_AVX2 static inline __m256i words_at(const uint8_t *src) {
        return _mm256_permute4x64_epi64(load(src), in_order);
    }

    RAZAZIZ_AVX2 static inline void encode_block(const uint8_t *src, uint8_t *dwords) {
        for (size_t k = 0; k < vectors / 2; ++k) {
            const __m256i words = words_at(src + 32 * k);
            store(dwords + 64 * k, _mm256_unpacklo_epi16(words, words));
            store(dwords + 64 * k + 32, _mm256_unpackhi_epi16(words, words));
        }
    }

    RAZAZIZ_AVX2 static inline bool holds_block(const uint8_t *dwords, const uint8_t *src) {
        __m256i differ = _mm256_setzero_si256();
        for (size_t k = 0; k < vectors / 2; ++k) {
            const __m256i words = words_at(src + 32 * k);
            differ = _mm256_or_si256(
                differ, _mm256_or_si256(_mm256_xor_si256(load(dwords + 64 * k),
                                                         _mm256_unpacklo_epi16(words, words)),
                                        _mm256_xor_si256(load(dwords + 64 * k + 32),
                                                         _mm256_unpackhi_epi16(words, words))));
        }
        return _mm256_testz_si256(differ, differ) != 0;
    }
};

} // namespace

RAZAZIZ_MIRROR_KERNELS(avx2_kernels, "avx2", RAZAZIZ_AVX2, avx2_ops)

} // namespace razaziz

#endif
