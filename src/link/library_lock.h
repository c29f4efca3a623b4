// The library lock and the one check every lock-taking function makes: a
// library that is not configured has no lock to take and no buffers to use,
// so such a call returns its failure value and touches nothing.
#pragma once

#include "link/state.h"

namespace razaziz {

template <typename Result, typename Body>
Result with_library_lock(Result unconfigured, Body &&body) {
    if (!state.configured)
        return unconfigured;
    EnterCriticalSection(&state.lock);
    const Result result = body();
    LeaveCriticalSection(&state.lock);
    return result;
}

} // namespace razaziz
