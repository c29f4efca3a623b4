// The kernel the library uses, chosen once from the CPU's features, and the
// word loops served by it.
#include "transfer/mirror_codec.h"

#include <initializer_list>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include "transfer/mirror_kernels.h"

namespace razaziz {

namespace {

#if RAZAZIZ_X86_KERNELS
// The CPU's features, known once libgcc has looked at them; the library
// may run before libgcc's own constructor has.
bool cpu_runs(mirror_kernel_set set) {
    __builtin_cpu_init();
    switch (set) {
    case mirror_kernel_set::portable:
        return true;
    case mirror_kernel_set::sse2:
        return __builtin_cpu_supports("sse2");
    case mirror_kernel_set::avx2:
        return __builtin_cpu_supports("avx2");
    case mirror_kernel_set::avx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    }
    return false;
}
#endif

const mirror_kernels *widest_runnable() {
    for (const auto set :
         {mirror_kernel_set::avx512, mirror_kernel_set::avx2, mirror_kernel_set::sse2})
        if (const mirror_kernels *kernels = runnable_kernels(set))
            return kernels;
    return &portable_kernels;
}

} // namespace

const mirror_kernels *runnable_kernels(mirror_kernel_set set) {
    switch (set) {
    case mirror_kernel_set::portable:
        return &portable_kernels;
#if RAZAZIZ_X86_KERNELS
    case mirror_kernel_set::sse2:
        return cpu_runs(set) ? &sse2_kernels : nullptr;
    case mirror_kernel_set::avx2:
        return cpu_runs(set) ? &avx2_kernels : nullptr;
    case mirror_kernel_set::avx512:
        return cpu_runs(set) ? &avx512_kernels : nullptr;
#else
    case mirror_kernel_set::sse2:
    case mirror_kernel_set::avx2:
    case mirror_kernel_set::avx512:
        return nullptr;
#endif
    }
    return nullptr;
}

namespace {

// The entries of the table the library starts with: each chooses the
// kernel, then does its work with it. Threads that choose at once each
// choose the same one.
size_t choosing_decode_checked(const uint8_t *dwords, uint8_t *dst, size_t n) {
    return chosen_kernels().decode_checked(dwords, dst, n);
}
void choosing_decode_unchecked(const uint8_t *dwords, uint8_t *dst, size_t n) {
    chosen_kernels().decode_unchecked(dwords, dst, n);
}
size_t choosing_decode_checked_streaming(const uint8_t *dwords, uint8_t *dst, size_t n) {
    return chosen_kernels().decode_checked_streaming(dwords, dst, n);
}
void choosing_decode_unchecked_streaming(const uint8_t *dwords, uint8_t *dst, size_t n) {
    chosen_kernels().decode_unchecked_streaming(dwords, dst, n);
}
void choosing_encode(const uint8_t *src, uint8_t *dwords, size_t n) {
    chosen_kernels().encode(src, dwords, n);
}
void choosing_encode_streaming(const uint8_t *src, uint8_t *dwords, size_t n) {
    chosen_kernels().encode_streaming(src, dwords, n);
}
bool choosing_holds(const uint8_t *dwords, const uint8_t *src, size_t n) {
    return chosen_kernels().holds(dwords, src, n);
}

const mirror_kernels choosing_kernels = {"unchosen",
                                         choosing_decode_checked,
                                         choosing_decode_unchecked,
                                         choosing_decode_checked_streaming,
                                         choosing_decode_unchecked_streaming,
                                         choosing_encode,
                                         choosing_encode_streaming,
                                         choosing_holds};

// The largest cache the CPU describes (cpuid leaf 4 on Intel, 0x8000001D
// on AMD: ways x partitions x line x sets per level), in bytes; 0 where it
// describes none.
size_t last_level_cache_bytes() {
    size_t largest = 0;
#if defined(__i386__) || defined(__x86_64__)
    for (const unsigned leaf : {4u, 0x8000001Du}) {
        // unsigned in GCC's cpuid.h, int in clang's
        if (static_cast<unsigned>(__get_cpuid_max(leaf & 0x80000000u, nullptr)) < leaf)
            continue;
        for (unsigned level = 0; level < 16; ++level) {
            unsigned a = 0, b = 0, c = 0, d = 0;
            __cpuid_count(leaf, level, a, b, c, d);
            if ((a & 0x1Fu) == 0) // no more caches
                break;
            const size_t bytes = size_t{(b >> 22) + 1} * (((b >> 12) & 0x3FFu) + 1) *
                                 ((b & 0xFFFu) + 1) * (size_t{c} + 1);
            largest = bytes > largest ? bytes : largest;
        }
    }
#endif
    return largest;
}

// Where the CPU tells no cache, streaming starts where decoding's does.
size_t words_past_the_cache() {
    const size_t bytes = last_level_cache_bytes();
    return bytes != 0 ? bytes / 4 + 1 : streamed_decode_words; // 4 bytes a double-word
}

} // namespace

std::atomic<const mirror_kernels *> kernel_in_use{&choosing_kernels};
std::atomic<size_t> streamed_encode_words{SIZE_MAX};

const mirror_kernels &chosen_kernels() {
    const mirror_kernels *kernels = kernel_in_use.load(std::memory_order_relaxed);
    if (kernels == &choosing_kernels) {
        kernels = widest_runnable();
        streamed_encode_words.store(words_past_the_cache(), std::memory_order_relaxed);
        kernel_in_use.store(kernels, std::memory_order_relaxed);
    }
    return *kernels;
}

void encode_words(const uint8_t *src, uint8_t *dwords, size_t n) {
    const mirror_kernels &kernels = kernels_in_use();
    if (__builtin_expect(n >= streamed_encode_words.load(std::memory_order_relaxed), 0))
        kernels.encode_streaming(src, dwords, n);
    else
        kernels.encode(src, dwords, n);
}

bool holds_words(const uint8_t *dwords, const uint8_t *src, size_t n) {
    return kernels_in_use().holds(dwords, src, n);
}

} // namespace razaziz
