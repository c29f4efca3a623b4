// The kernel the library uses, chosen once from the CPU's features, and the
// word loops served by it.
#include "transfer/mirror_codec.h"

#include <initializer_list>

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
bool choosing_holds(const uint8_t *dwords, const uint8_t *src, size_t n) {
    return chosen_kernels().holds(dwords, src, n);
}

const mirror_kernels choosing_kernels = {"unchosen",
                                         choosing_decode_checked,
                                         choosing_decode_unchecked,
                                         choosing_decode_checked_streaming,
                                         choosing_decode_unchecked_streaming,
                                         choosing_encode,
                                         choosing_holds};

} // namespace

std::atomic<const mirror_kernels *> kernel_in_use{&choosing_kernels};

const mirror_kernels &chosen_kernels() {
    const mirror_kernels *kernels = kernel_in_use.load(std::memory_order_relaxed);
    if (kernels == &choosing_kernels) {
        kernels = widest_runnable();
        kernel_in_use.store(kernels, std::memory_order_relaxed);
    }
    return *kernels;
}

void encode_words(const uint8_t *src, uint8_t *dwords, size_t n) {
    kernels_in_use().encode(src, dwords, n);
}

bool holds_words(const uint8_t *dwords, const uint8_t *src, size_t n) {
    return kernels_in_use().holds(dwords, src, n);
}

} // namespace razaziz
