// Reads of the shadow without the library lock, and the sequence that keeps
// them whole: a sequence lock beside the library lock.
//
// Writers. Whatever changes what a read without the lock looks at (a store
// into the shadow, the read route, the guard limit) happens inside a change:
// the sequence is odd from the change's first store to its end. Under the
// library lock a change opens at the holder's first store (changing_shadow)
// and ends when the holder leaves its outermost entry, so that all the
// stores of a call, in every bank, form one change and a read sees none or
// all of them. Configuration changes the route under the setup lock, one
// change per setter (route_change). The two kinds never overlap: the
// library lock's holders store only while the library is configured, and
// the setup lock's change it only while it is not, or in vem_sram_access
// and vem_sram_size, which run while no other call is in progress.
//
// Readers (read_without_lock) load the sequence, find it even, load the
// route, read, and keep the result only when the sequence is still the
// same after an acquire fence: no change began or ended meanwhile, so the
// read saw the state between two changes, as if it had held the lock
// there. A route to the device ends the attempt at once: device requests
// are only ever made under the lock. After a bounded number of attempts,
// and whenever the route leads to the device, the caller takes the lock.
//
// Why the attempt's copy is not atomic loads of the shadow's words: the
// shadow's bytes are stored by the vector kernels of block writes and by the
// device's reads into it, neither of which can store atomically at their
// speed, and atomic loads would keep block reads from the vector kernels
// too. So the race is confined instead, to read_without_lock's attempt,
// whose result is thrown away unless the sequence validates it. In C++'s
// memory model it is a data race; in practice it can do no more than give a
// torn value (as in the Linux kernel's sequence counts): the loaded bytes
// flow only into the result (a decoding may stop early at copies that
// differ), never into an address, the block copies run in kernels the
// compiler reaches through a table of function pointers, and the fences keep
// every load of the attempt between the two loads of the sequence. Under
// ThreadSanitizer the attempt's plain accesses are ignored (its atomics and
// everything outside it are still checked), since it would otherwise report
// each discarded race.
//
// Release and reconfiguration: every configuration turns the route to the
// device before it changes the mode, the shadow or its buffer, and to the
// shadow again only once the library is configured completely; a release
// frees the shadow only after the route leads to the device. Calls that
// overlap a configuration remain outside the calling order (razaziz.h).
#pragma once

#include <atomic>
#include <cstdint>

#include "core/state.h"

#if defined(__SANITIZE_THREAD__)
#define RAZAZIZ_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define RAZAZIZ_THREAD_SANITIZER 1
#endif
#endif

#ifdef RAZAZIZ_THREAD_SANITIZER
extern "C" void AnnotateIgnoreReadsBegin(const char *file, int line);
extern "C" void AnnotateIgnoreReadsEnd(const char *file, int line);
#endif

namespace razaziz {

// Opens a change unless one is open; true when this call opened it.
inline bool open_change() {
    const uint32_t sequence = state.shadow_sequence.load(std::memory_order_relaxed);
    if (sequence & 1)
        return false;
    state.shadow_sequence.store(sequence + 1, std::memory_order_relaxed);
    // The odd sequence before any store of the change.
    std::atomic_thread_fence(std::memory_order_release);
    return true;
}

// Ends the open change: every store of it before the even sequence.
inline void close_change() {
    const uint32_t sequence = state.shadow_sequence.load(std::memory_order_relaxed);
    state.shadow_sequence.store(sequence + 1, std::memory_order_release);
}

// The holder of the library lock is about to change what reads without the
// lock see; the change lasts until it leaves the lock (library_lock.h).
inline void changing_shadow() {
    if (!state.changing_under_lock)
        state.changing_under_lock = open_change();
}

inline void end_change_under_lock() {
    if (state.changing_under_lock) {
        state.changing_under_lock = false;
        close_change();
    }
}

// One change for its scope, or a part of the change already open.
class route_change {
  public:
    route_change() : opened_(open_change()) {}
    ~route_change() {
        if (opened_)
            close_change();
    }
    route_change(const route_change &) = delete;
    route_change &operator=(const route_change &) = delete;

  private:
    bool opened_;
};

// The route follows the three facts below; their setters are the only
// writers of each.
inline void settle_reads() {
    const bool from_shadow = state.configured.load(std::memory_order_relaxed) &&
                             !state.mode.reads_device && state.shadow_loaded;
    state.read_route.store(from_shadow ? shadow_route(state.mode.layout) : route::device,
                           std::memory_order_release);
}

inline void set_mode(const access_mode &mode) {
    const route_change change;
    state.mode = mode;
    settle_reads();
}

// Whether the shadow holds the device's bytes.
inline void set_shadow_loaded(bool loaded) {
    const route_change change;
    state.shadow_loaded = loaded;
    settle_reads();
}

// Whether the library is configured, after everything a configured
// library holds is in place.
inline void set_configured(bool configured) {
    const route_change change;
    state.configured.store(configured, std::memory_order_release);
    settle_reads();
}

// Where mirrored byte and word reads start to refuse.
inline void set_guard_limit(uint32_t limit) {
    const route_change change;
    state.guard_limit.store(limit, std::memory_order_relaxed);
}

// Attempts of a read without the lock before it takes the lock: a few for
// short reads, which a writer's change rarely meets twice; one for long
// ones, whose attempt costs as much as the wait for the lock.
inline int attempts_for(uint32_t length) {
    return length <= 4096 ? 4 : 1;
}

inline void spin_pause() {
#if defined(__i386__) || defined(__x86_64__)
    __builtin_ia32_pause();
#endif
}

// Runs attempt(route) on the shadow without the lock, the route being one
// of the shadow's, and stores its result: true when the sequence validated
// it, false when the caller must take the lock (the route leads to the
// device, or every attempt met a change). attempt reads the shadow and
// the state record only; it never makes a device request.
template <typename Result, typename Attempt>
[[gnu::always_inline]] inline bool read_without_lock(int attempts, Result &result,
                                                     Attempt &&attempt) {
    for (int i = 0; i < attempts; ++i) {
        const uint32_t before = state.shadow_sequence.load(std::memory_order_acquire);
        const route where = state.read_route.load(std::memory_order_acquire);
        if (__builtin_expect(where == route::device, 0))
            return false;
        if (__builtin_expect(before & 1, 0)) {
            spin_pause();
            continue;
        }
#ifdef RAZAZIZ_THREAD_SANITIZER
        AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
#endif
        const Result got = attempt(where);
#ifdef RAZAZIZ_THREAD_SANITIZER
        AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
#endif
        std::atomic_thread_fence(std::memory_order_acquire);
        if (__builtin_expect(state.shadow_sequence.load(std::memory_order_relaxed) == before, 1)) {
            result = got;
            return true;
        }
    }
    return false;
}

} // namespace razaziz
