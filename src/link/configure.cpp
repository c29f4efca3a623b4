// Configuring and sizing the library: vem_sram_access and vem_sram_size.
// Neither takes the library lock; callers make them while no other call of
// the library is in progress.
#include <cstdlib>

#include "link/access_mode.h"
#include "link/driver.h"
#include "link/link.h"
#include "link/registration.h"
#include "link/state.h"
#include "razaziz_layout.h"

namespace razaziz {

namespace {

void release() {
    close_link();
    state.released = true;
    std::free(state.scratch);
    state.scratch = nullptr;
    drop_shadow();
    state.mode = decode_mode(SRAM_MODE_DIRECT);
    DeleteCriticalSection(&state.lock);
    state.lock_ready = false;
}

// Everything after the device is open: the lock, the buffers, the shadow and
// the sizes of the new mode. False when a buffer or the shadow is missing.
bool configure() {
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
    vem_sram_size();
    return complete;
}

} // namespace

} // namespace razaziz

using namespace razaziz;

extern "C" uint8_t RAZAZIZ_CALL vem_sram_access(uint32_t mode) {
    state.configured = false;
    state.mode = decode_mode(mode); // decides whether a first open loads the shadow
    if (!open_link())
        return RAZAZIZ_FAILED_BYTE;
    const bool complete = configure();
    if (state.mode.releases) {
        release();
    } else {
        state.configured = complete;
    }
    return complete ? 0 : RAZAZIZ_FAILED_BYTE;
}

extern "C" int32_t RAZAZIZ_CALL vem_sram_size(void) {
    if (!open_link())
        return RAZAZIZ_NO_DEVICE;
    uint32_t reported = 0;
    if (!driver::query_size(state.device, reported))
        reported = 0;
    // Never more than the device opened: the shadow and every bound follow that size.
    const uint32_t size = reported < state.device_size ? reported : state.device_size;
    const razaziz_layout layout = state.mode.layout;
    state.logical_size = razaziz_logical_size(layout, size);
    state.usable_size = razaziz_usable_size(state.logical_size, area_set_apart(layout));
    return static_cast<int32_t>(state.usable_size);
}
