// The mirrored-word kernels of this build, one per instruction set, and
// how a kernel file compiles for its set: its code between
// RAZAZIZ_TARGET_PUSH("set") and RAZAZIZ_TARGET_POP carries GCC's (or
// clang's) target attribute, whatever the build's own target.
#pragma once

#include "transfer/mirror_codec.h"

#if defined(__i386__) || defined(__x86_64__)
#define RAZAZIZ_X86_KERNELS 1
#else
#define RAZAZIZ_X86_KERNELS 0
#endif

#define RAZAZIZ_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#define RAZAZIZ_TARGET_PUSH(set)                                                                   \
    RAZAZIZ_PRAGMA(clang attribute push(__attribute__((target(set))), apply_to = function))
#define RAZAZIZ_TARGET_POP RAZAZIZ_PRAGMA(clang attribute pop)
#else
#define RAZAZIZ_TARGET_PUSH(set) RAZAZIZ_PRAGMA(GCC push_options) RAZAZIZ_PRAGMA(GCC target(set))
#define RAZAZIZ_TARGET_POP RAZAZIZ_PRAGMA(GCC pop_options)
#endif

namespace razaziz {

extern const mirror_kernels portable_kernels;
#if RAZAZIZ_X86_KERNELS
extern const mirror_kernels sse2_kernels;
extern const mirror_kernels avx2_kernels;
extern const mirror_kernels avx512_kernels;
#endif

} // namespace razaziz
