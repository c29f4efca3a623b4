// The reference of the largest encodes: a copy whose stores go past the
// caches (non-temporal), at the bandwidth this machine's memory writes
// a range far larger than its caches. dst lies on a 16-byte boundary and
// bytes is a multiple of 64, as the benchmarks' page-aligned buffers are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <emmintrin.h>

namespace bench {

inline void streaming_copy(uint8_t *dst, const uint8_t *src, size_t bytes) {
    for (size_t at = 0; at < bytes; at += 64) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + at + 16));
        const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + at + 32));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + at + 48));
        _mm_stream_si128(reinterpret_cast<__m128i *>(dst + at), a);
        _mm_stream_si128(reinterpret_cast<__m128i *>(dst + at + 16), b);
        _mm_stream_si128(reinterpret_cast<__m128i *>(dst + at + 32), c);
        _mm_stream_si128(reinterpret_cast<__m128i *>(dst + at + 48), d);
    }
    _mm_sfence();
}

} // namespace bench
