// The SSE2 kernel: vectors of 4 double-words (vector_blocks does the work).

#include "transfer/mirror_kernels.h"

#if RAZAZIZ_X86_KERNELS

#include <immintrin.h>

RAZAZIZ_TARGET_PUSH("sse2")
#include "transfer/mirror_blocks.h"

namespace razaziz {

namespace {

struct sse2_unit {
    using vector = __m128i;
    static constexpr size_t dwords = 4;

    static inline vector load(const uint8_t *at) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
    }
    // The streamed form faults unless at is 16-byte aligned; the other takes any address.
    template <bool streamed> static inline void store(uint8_t *at, vector value) {
        if (streamed)
            _mm_stream_si128(reinterpret_cast<__m128i *>(at), value);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i *>(at), value);
    }
    // Streamed stores are weakly ordered, so the fence puts them ahead of later stores.
    static inline void end_streams() { _mm_sfence(); }
    static inline vector zero() { return _mm_setzero_si128(); }
    // Sign-extends the low half so that the signed saturation in pack leaves it alone: 0x80018001
    // becomes 0xFFFF8001 and packs to 0x8001, where 0x00008001 would clamp to 0x7FFF.
    static inline vector copy1(vector v) { return _mm_srai_epi32(_mm_slli_epi32(v, 16), 16); }
    static inline vector copy2(vector v) { return _mm_srai_epi32(v, 16); }
    static inline vector bit_or(vector a, vector b) { return _mm_or_si128(a, b); }
    static inline vector bit_xor(vector a, vector b) { return _mm_xor_si128(a, b); }
    static inline vector pack(vector a, vector b) { return _mm_packs_epi32(a, b); }
    // Words 0-3 go to low and 4-7 to high, each paired with itself.
    static inline void doubled(vector words, vector &low, vector &high) {
        low = _mm_unpacklo_epi16(words, words);
        high = _mm_unpackhi_epi16(words, words);
    }
    // The shift drops the upper halves: 0x12340000 counts as zero.
    static inline bool low_halves_zero(vector v) { return all_zero(_mm_slli_epi32(v, 16)); }
    // SSE2 has no PTEST: each zero byte sets one of 16 mask bits.
    static inline bool all_zero(vector v) {
        return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) == 0xFFFF;
    }
};

} // namespace

RAZAZIZ_MIRROR_KERNELS(sse2_kernels, "sse2", vector_blocks<sse2_unit>)

} // namespace razaziz

RAZAZIZ_TARGET_POP

#endif
