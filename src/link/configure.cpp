// Configuring and sizing the library: vem_sram_access and vem_sram_size.
// Neither takes the library lock; callers make them while no other call of
// the library is in progress.
#include <cstdlib>

#include "link/address_map.h"
#include "link/driver.h"
#include "link/link.h"
#include "link/state.h"
#include "razaziz.h"

namespace razaziz {

namespace {

constexpr uint8_t failed = 0xFF;
// Logical offsets a registered SAS area takes off the top of the ordinary
// range, in every layout (in the mirrored ones that is twice what it holds).
constexpr uint32_t area_size = 4096;

// The SAS area registered for this layout lies above the ordinary range.
bool area_set_apart(uint8_t mode) {
    return state.sas_registered || (dual_layout(mode) && state.sas_dual_registered);
}

void release() {
    state.link_open = false;
    state.released = true;
    std::free(state.scratch);
    state.scratch = nullptr;
    drop_shadow();
    state.mode = SRAM_MODE_DIRECT;
    DeleteCriticalSection(&state.lock);
    state.lock_ready = false;
}

// Everything after the device is open: the lock, the buffers, the copy and
// the sizes of the new mode.
uint8_t configure(uint8_t mode) {
    if (!state.lock_ready) {
        InitializeCriticalSection(&state.lock);
        state.lock_ready = true;
    }
    if (dual_layout(mode))
        state.mode = static_cast<uint8_t>(mode | SRAM_MODE_MIRROR);
    uint8_t result = 0;
    if (state.scratch == nullptr) {
        state.scratch = static_cast<uint8_t *>(std::malloc(scratch_size + staging_alignment));
        if (state.scratch == nullptr)
            result = failed;
    }
    if (!(state.mode & SRAM_MODE_DIRECT) && !state.shadow_loaded && !load_shadow())
        result = failed;
    vem_sram_size();
    return result;
}

} // namespace

} // namespace razaziz

using namespace razaziz;

extern "C" uint8_t RAZAZIZ_CALL vem_sram_access(uint32_t mode) {
    const auto mode_byte = static_cast<uint8_t>(mode);
    state.configured = false;
    state.mode = mode_byte; // decides whether a first open loads the copy
    if (open_link() != 0)
        return failed;
    const uint8_t result = configure(mode_byte);
    if (mode_byte & SRAM_MODE_RELEASE) {
        release();
        return result;
    }
    state.configured = result == 0;
    return result;
}

extern "C" int32_t RAZAZIZ_CALL vem_sram_size(void) {
    if (open_link() != 0)
        return -1;
    uint32_t reported = 0;
    if (!driver::query_size(state.device, reported))
        reported = 0;
    // Never more than the device opened: the copy and every bound follow that size.
    const uint32_t size = reported < state.device_size ? reported : state.device_size;
    const uint32_t logical = logical_size_of(state.mode, size);
    uint32_t usable = logical;
    if (area_set_apart(state.mode))
        usable = logical > area_size ? logical - area_size : 0;
    state.logical_size = logical;
    state.usable_size = usable;
    return static_cast<int32_t>(usable);
}
