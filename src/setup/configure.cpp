// Configuring and sizing the library: vem_sram_access and vem_sram_size.
// Both hold the setup lock, but not the library lock: callers make them
// while no other call of the library is in progress.
#include "setup/configure.h"

#include <algorithm>
#include <cstdlib>

#include "core/access_mode.h"
#include "core/registration.h"
#include "core/setup_lock.h"
#include "core/shadow_sequence.h"
#include "core/state.h"
#include "link/link.h"
#include "razaziz_layout.h"

namespace razaziz {

namespace {

// Sizes are signed 32-bit results: a device of 2 GiB or more gives a store of
// this many bytes, and its bytes above are out of reach.
constexpr uint32_t largest_store = static_cast<uint32_t>(INT32_MAX);

// The library is no longer configured, so reads go to the device (and
// refuse) before the shadow is freed.
void release() {
    close_link();
    state.released = true;
    std::free(state.scratch);
    state.scratch = nullptr;
    drop_shadow();
    set_mode(decode_mode(SRAM_MODE_DIRECT));
    DeleteCriticalSection(&state.lock);
    state.lock_ready = false;
}

// The sizes of the current mode from a new size request. False when the
// request failed; the sizes are then 0.
bool compute_sizes() {
    uint32_t reported = 0;
    const bool answered = query_size(reported);
    // Never more than the device opened: the shadow and every bound follow that size.
    const uint32_t size = answered ? std::min(reported, state.device_size) : 0;
    const razaziz_layout layout = state.mode.layout;
    state.logical_size = std::min(razaziz_logical_size(layout, size), largest_store);
    state.usable_size = razaziz_usable_size(state.logical_size, area_set_apart(layout));
    return answered;
}

// Everything after the device is open: the lock, the buffers, the shadow and
// the sizes of the new mode. False when a buffer, the shadow or the sizes
// are missing.
bool configure_open_library() {
    if (!state.lock_ready) {
        InitializeCriticalSection(&state.lock);
        state.lock_ready = true;
    }
    bool complete = true;
    if (state.scratch == nullptr) {
        state.scratch = static_cast<uint8_t *>(std::malloc(scratch_size + staging_alignment));
        complete = state.scratch != nullptr;
    }
    if (!state.mode.reads_device && !state.shadow_loaded && !load_shadow())
        complete = false;
    if (!compute_sizes())
        complete = false;
    return complete;
}

} // namespace

bool configure_library(uint32_t mode) {
    set_configured(false); // reads turn to the device first: the mode and the shadow change below
    set_mode(decode_mode(mode)); // decides whether a first open loads the shadow
    if (!open_link())
        return false;
    const bool complete = configure_open_library();
    if (state.mode.releases)
        release();
    return complete;
}

int32_t size_library() {
    if (!open_link())
        return RAZAZIZ_NO_DEVICE;
    compute_sizes();
    return static_cast<int32_t>(state.usable_size);
}

void configure_unsized_library() {
    with_settled_setup([] {
        if (state.configured.load(std::memory_order_relaxed) || state.device_size != 0)
            return;
        const bool complete = configure_library(SRAM_MODE_DIRECT);
        size_library();
        publish_configuration(complete);
    });
}

} // namespace razaziz

using namespace razaziz;

extern "C" uint8_t RAZAZIZ_CALL vem_sram_access(uint32_t mode) {
    const setting_up guard;
    const bool complete = configure_library(mode);
    // The mode asked for, not state.mode: a release leaves the direct mode there.
    publish_configuration(complete && !decode_mode(mode).releases);
    return complete ? 0 : RAZAZIZ_FAILED_BYTE;
}

extern "C" int32_t RAZAZIZ_CALL vem_sram_size(void) {
    const setting_up guard;
    return size_library();
}
