// The library lock and the one check every lock-taking function makes: a
// library that is not configured has no lock to take and no buffers to use,
// so such a call returns its failure value and touches nothing. Block
// functions add the one check of their buffer.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/shadow_sequence.h"
#include "core/state.h"

namespace razaziz {

// Code is laid out for a configured library: the refusal jumps, the call
// that works runs straight on. The holder's change of the shadow, if it
// made one, ends as it leaves its outermost entry (shadow_sequence.h).
template <typename Result, typename Body>
Result with_library_lock(Result unconfigured, Body &&body) {
    if (__builtin_expect(!state.configured.load(std::memory_order_acquire), 0))
        return unconfigured;
    EnterCriticalSection(&state.lock);
    ++state.lock_depth;
    const Result result = body();
    if (--state.lock_depth == 0)
        end_change_under_lock();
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

// A read that the shadow may serve: without the lock where the route leads
// to the shadow and the sequence validates the attempt (shadow_sequence.h),
// else under the lock. body(where) does the work either way, for the route
// it is given: one of the shadow's without the lock, the route as it
// stands under the lock.
template <typename Result, typename Body>
[[gnu::always_inline]] inline Result with_shadow_or_lock(Result unconfigured, int attempts,
                                                         Body &&body) {
    Result result{};
    if (read_without_lock(attempts, result, body))
        return result;
    return with_library_lock(unconfigured, [&]() -> Result {
        return body(state.read_route.load(std::memory_order_relaxed));
    });
}

// The same for a block read into a caller's buffer, refused like
// with_library_lock_on's.
template <typename Body>
[[gnu::always_inline]] inline int32_t with_shadow_or_lock_on(void *buffer, uint32_t length,
                                                             Body &&body) {
    if (__builtin_expect(buffer == nullptr && length != 0, 0))
        return 0;
    return with_shadow_or_lock(int32_t{0}, attempts_for(length), body);
}

} // namespace razaziz
