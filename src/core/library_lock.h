// The library lock and the one check every lock-taking function makes: a
// library that is not configured has no lock to take and no buffers to use,
// so such a call returns its failure value and touches nothing. Block
// functions add the one check of their buffer.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/state.h"

namespace razaziz {

// Code is laid out for a configured library: the refusal jumps, the call
// that works runs straight on.
template <typename Result, typename Body>
Result with_library_lock(Result unconfigured, Body &&body) {
    if (__builtin_expect(!state.configured.load(std::memory_order_acquire), 0))
        return unconfigured;
    EnterCriticalSection(&state.lock);
    const Result result = body();
    LeaveCriticalSection(&state.lock);
    return result;
}

// The same for a block function, which takes a caller's buffer: a null
// buffer with a nonzero length is refused with 0, like a range that does not
// fit, before anything is touched.
template <typename Body>
int32_t with_library_lock_on(const void *buffer, uint32_t length, Body &&body) {
    if (__builtin_expect(buffer == nullptr && length != 0, 0))
        return 0;
    return with_library_lock(int32_t{0}, body);
}

} // namespace razaziz
