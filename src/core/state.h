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

struct sram_state {
    char part_number[16] = RAZAZIZ_PART_NUMBER;
    char revision[8] = RAZAZIZ_REVISION;

    SRWLOCK setup = SRWLOCK_INIT; // the setup lock (core/setup_lock.h), ready before any call
    CRITICAL_SECTION lock{};      // re-entrant library lock, valid while lock_ready
    held_device device{};         // the one device the library holds, if any
    access_mode mode{};           // decoded mode byte of the latest vem_sram_access

    // The latest configuration succeeded and did not release. Stored last,
    // with release order, once the lock, the buffers and the sizes are in
    // place; a call that loads it true (acquire order) finds them all.
    std::atomic<bool> configured{};

    bool released{};      // a release happened: open_link no longer loads the shadow
    bool link_open{};     // device is open and device_size is known
    bool lock_ready{};    // lock is initialised
    bool shadow_loaded{}; // shadow holds a completely loaded image of the device

    // Where reads go: read_route_device, or the shadow in the layout
    // read_route_of names. Follows mode and shadow_loaded, which change only
    // through set_mode and set_shadow_loaded, so that a read decides its
    // whole path with one comparison.
    uint8_t read_route{};

    uint8_t *scratch{};    // scratch_size + staging_alignment bytes, from configuration to release
    uint8_t *shadow{};     // device_size bytes: the shadow, byte i holding device byte i
    void *shadow_memory{}; // the heap block the shadow lies in, from its first page boundary

    uint32_t guard_limit{}; // device offset: mirrored byte and word reads refuse at or above it
    uint32_t device_size{};
    uint32_t logical_size{};
    uint32_t usable_size{};

    // The SAS area was registered for the single-bank layouts, for the
    // dual-bank layout (core/registration.h). Its base always follows the
    // device now open: the top of the device (of each bank), so that it
    // never lands in ordinary data of a device opened after the
    // registration.
    bool sas_registered{};
    bool sas_dual_registered{};
};

extern sram_state state;

// The values of sram_state::read_route. Zero, as the state starts, reads
// from the device.
inline constexpr uint8_t read_route_device = 0;
inline constexpr uint8_t read_route_of(razaziz_layout layout) {
    return static_cast<uint8_t>(layout + 1);
}

// Reads are served from the shadow when the mode reads from it and it is
// loaded. The two setters below are the only writers of what read_route
// follows.
inline void settle_reads() {
    state.read_route = !state.mode.reads_device && state.shadow_loaded
                           ? read_route_of(state.mode.layout)
                           : read_route_device;
}

inline void set_mode(const access_mode &mode) {
    state.mode = mode;
    settle_reads();
}

// Whether the shadow holds the device's bytes.
inline void set_shadow_loaded(bool loaded) {
    state.shadow_loaded = loaded;
    settle_reads();
}

// Where scratch stages bytes that belong at a device offset: at the offset
// within a cache line that the shadow holds them at, wherever the heap put
// scratch. scratch_size bytes fit from there.
inline uint8_t *staging_for(uint32_t device_offset) {
    const auto misalignment = reinterpret_cast<uintptr_t>(state.scratch) % staging_alignment;
    return state.scratch + (device_offset + staging_alignment - misalignment) % staging_alignment;
}

} // namespace razaziz
