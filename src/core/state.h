// The library's one state record. There is exactly one per process; every
// field starts at zero apart from the two identification texts.
//
// The library is C++ without exceptions or RTTI: every failure is a result
// value, as the C interface reports it, and nothing allocates per call.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/access_mode.h"
#include "platform/device_backend.h"
#include "platform/platform.h"
#include "razaziz_identity.h"

namespace razaziz {

inline constexpr uint32_t scratch_size = 0x1000000; // 16 MiB staging buffer of block transfers
// The shadow starts on a page, so that its bytes sit in cache lines and
// pages as their device offsets say, and staged bytes sit at the same
// offset within a cache line as their device bytes in the shadow: copies
// out of either, and between the two, then run at full speed instead of
// stalling on addresses that alias.
inline constexpr uint32_t shadow_alignment = 4096;
inline constexpr uint32_t staging_alignment = 64;

// The device the library holds: the backend that opened it and its handle;
// no backend while it holds none.
struct held_device {
    const device_backend *backend = nullptr;
    device_handle handle = nullptr;

    bool held() const { return backend != nullptr; }
};

// Where reads go: to the device, or to the shadow in one of the layouts,
// so that a read decides its whole path with one comparison. Every switch
// on it lists each route and has no default, and shadow_route maps every
// layout: a new layout is a compile error until it has its route, and a new
// route one at each place that picks a path by it.
enum class route : uint8_t { device, plain_shadow, mirrored_shadow, dual_shadow };

inline constexpr route shadow_route(razaziz_layout layout) {
    switch (layout) {
    case RAZAZIZ_LAYOUT_PLAIN:
        return route::plain_shadow;
    case RAZAZIZ_LAYOUT_MIRRORED:
        return route::mirrored_shadow;
    case RAZAZIZ_LAYOUT_DUAL:
        return route::dual_shadow;
    }
    return route::device;
}

struct sram_state {
    // What reads without the lock look at (core/shadow_sequence.h), in a
    // cache line of its own, which only writers of the shadow and
    // configuration change.
    //
    // The sequence of changes to the shadow and to the read route: odd
    // while one is under way.
    alignas(64) std::atomic<uint32_t> shadow_sequence{};
    // Where reads go: the shadow only while the library is configured, its
    // mode reads from the shadow and the shadow is loaded. Follows
    // configured, mode and shadow_loaded, which change only through their
    // setters in core/shadow_sequence.h.
    std::atomic<route> read_route{route::device};
    // The latest configuration succeeded and did not release. Stored with
    // release order once the lock, the buffers and the sizes are in place;
    // a call that loads it true (acquire order) finds them all.
    std::atomic<bool> configured{};
    access_mode mode{}; // decoded mode byte of the latest vem_sram_access
    uint8_t *shadow{};  // device_size bytes: the shadow, byte i holding device byte i
    uint32_t device_size{};
    uint32_t logical_size{};
    uint32_t usable_size{};
    // Device offset: mirrored byte and word reads refuse at or above it.
    // A registration moves it down while reads run.
    std::atomic<uint32_t> guard_limit{};

    alignas(64) char part_number[16] = RAZAZIZ_PART_NUMBER;
    char revision[8] = RAZAZIZ_REVISION;

    SRWLOCK setup = SRWLOCK_INIT; // the setup lock (core/setup_lock.h), ready before any call
    CRITICAL_SECTION lock{};      // re-entrant library lock, valid while lock_ready
    uint32_t lock_depth{};        // entries of the library lock its holder has not left
    bool
        changing_under_lock{}; // the holder of the library lock opened a change (shadow_sequence.h)
    held_device device{};      // the one device the library holds, if any

    bool released{};      // a release happened: open_link no longer loads the shadow
    bool link_open{};     // device is open and device_size is known
    bool lock_ready{};    // lock is initialised
    bool shadow_loaded{}; // shadow holds a completely loaded image of the device

    uint8_t *scratch{};    // scratch_size + staging_alignment bytes, from configuration to release
    void *shadow_memory{}; // the heap block the shadow lies in, from its first page boundary

    // The SAS area was registered for the single-bank layouts, for the
    // dual-bank layout (core/registration.h). Its base always follows the
    // device now open: the top of the device (of each bank), so that it
    // never lands in ordinary data of a device opened after the
    // registration. Registrations set them under the library lock while
    // reads of the area without the lock look at them.
    std::atomic<bool> sas_registered{};
    std::atomic<bool> sas_dual_registered{};
};

extern sram_state state;

// Where scratch stages bytes that belong at a device offset: at the offset
// within a cache line that the shadow holds them at, wherever the heap put
// scratch. scratch_size bytes fit from there.
inline uint8_t *staging_for(uint32_t device_offset) {
    const auto misalignment = reinterpret_cast<uintptr_t>(state.scratch) % staging_alignment;
    return state.scratch + (device_offset + staging_alignment - misalignment) % staging_alignment;
}

} // namespace razaziz
