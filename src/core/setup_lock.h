// The setup lock, and the calls that may set the library up from any
// thread. Configuring and the first open of the device write the state that
// every other call reads: the handle, the mode, the sizes, the buffers and
// the library lock itself. The library lock cannot guard them, as it is
// made by the configuration; the setup lock exists before any call.
//
// The setup lock is taken by the configuring calls and by the first calls
// that find the library not configured; a configured library changes its
// setup only in the configuring calls, which callers make while nothing else
// runs, so the calls that find it configured take no setup lock at all.
#pragma once

#include "core/state.h"

namespace razaziz {

// Holds the setup lock for its scope. Not re-entrant: nothing that holds it
// calls an exported configuring function.
class setting_up {
  public:
    setting_up() { AcquireSRWLockExclusive(&state.setup); }
    ~setting_up() { ReleaseSRWLockExclusive(&state.setup); }
    setting_up(const setting_up &) = delete;
    setting_up &operator=(const setting_up &) = delete;
};

// Runs body where the setup cannot change under it: at once on a configured
// library, under the setup lock otherwise.
template <typename Body> auto with_settled_setup(Body &&body) {
    if (state.configured.load(std::memory_order_acquire))
        return body();
    const setting_up guard;
    return body();
}

} // namespace razaziz
