// The SSE2 kernel: a block is 8 vectors of 4 double-words. Copy 2 of each
// double-word, shifted down with its sign, is both what the check compares
// copy 1 with and, packed with signed saturation (which keeps every such
// value), the bytes a clean block places.
#include "transfer/mirror_kernels.h"

#if RAZAZIZ_X86_KERNELS

#include <immintrin.h>

#define RAZAZIZ_SSE2 __attribute__((target("sse2")))

namespace razaziz {

namespace {

struct sse2_ops {
    static constexpr size_t vectors = mirror_block_words / 4; // of double-words

    RAZAZIZ_SSE2 static inline __m128i load(const uint8_t *at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    }
    RAZAZIZ_SSE2 static inline void store(uint8_t *at, __m128i value) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(at), value);
    }
    // True when every double-word's low half is 0.
    RAZAZIZ_SSE2 static inline bool low_halves_zero(__m128i value) {
        const __m128i low = _mm_slli_epi32(value, 16);
        return _mm_movemask_epi8(_mm_cmpeq_epi32(low, _mm_setzero_si128())) == 0xFFFF;
    }

    // Checks the block; with place set, stores copy 1 when it is clean.
    template <bool place>
    RAZAZIZ_SSE2 static inline bool checked(const uint8_t *dwords, uint8_t *dst) {
        __m128i packed[vectors / 2];
        __m128i differ = _mm_setzero_si128();
        for (size_t k = 0; k < vectors / 2; ++k) {
            const __m128i a = load(dwords + 32 * k);
            const __m128i b = load(dwords + 32 * k + 16);
            const __m128i copy2_a = _mm_srai_epi32(a, 16);
            const __m128i copy2_b = _mm_srai_epi32(b, 16);
            differ = _mm_or_si128(
                differ, _mm_or_si128(_mm_xor_si128(a, copy2_a), _mm_xor_si128(b, copy2_b)));
            packed[k] = _mm_packs_epi32(copy2_a, copy2_b);
        }
        if (!low_halves_zero(differ))
            return false;
        for (size_t k = 0; place && k < vectors / 2; ++k)
            store(dst + 16 * k, packed[k]);
        return true;
    }

    RAZAZIZ_SSE2 static inline bool decode_block(const uint8_t *dwords, uint8_t *dst) {
        return checked<true>(dwords, dst);
    }
    RAZAZIZ_SSE2 static inline bool clean_block(const uint8_t *dwords) {
        return checked<false>(dwords, nullptr);
    }

    RAZAZIZ_SSE2 static inline __m128i copy1(const uint8_t *at) {
        return _mm_srai_epi32(_mm_slli_epi32(load(at), 16), 16);
    }
    RAZAZIZ_SSE2 static inline void narrow_block(const uint8_t *dwords, uint8_t *dst) {
        for (size_t k = 0; k < vectors / 2; ++k)
            store(dst + 16 * k,
                  _mm_packs_epi32(copy1(dwords + 32 * k), copy1(dwords + 32 * k + 16)));
    }

    RAZAZIZ_SSE2 static inline void encode_block(const uint8_t *src, uint8_t *dwords) {
        for (size_t k = 0; k < vectors / 2; ++k) {
            const __m128i words = load(src + 16 * k);
            store(dwords + 32 * k, _mm_unpacklo_epi16(words, words));
            store(dwords + 32 * k + 16, _mm_unpackhi_epi16(words, words));
        }
    }

    RAZAZIZ_SSE2 static inline bool holds_block(const uint8_t *dwords, const uint8_t *src) {
        __m128i differ = _mm_setzero_si128();
        for (size_t k = 0; k < vectors / 2; ++k) {
            const __m128i words = load(src + 16 * k);
            differ = _mm_or_si128(
                differ,
                _mm_or_si128(
                    _mm_xor_si128(load(dwords + 32 * k), _mm_unpacklo_epi16(words, words)),
                    _mm_xor_si128(load(dwords + 32 * k + 16), _mm_unpackhi_epi16(words, words))));
        }
        return _mm_movemask_epi8(_mm_cmpeq_epi8(differ, _mm_setzero_si128())) == 0xFFFF;
    }
};

} // namespace

RAZAZIZ_MIRROR_KERNELS(sse2_kernels, "sse2", RAZAZIZ_SSE2, sse2_ops)

} // namespace razaziz

#endif
