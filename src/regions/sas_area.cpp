// The SAS area: its placement and registration, shared by both
// registrations, and the exported functions vem_sas_registration,
// vem_sram_read_SAS and vem_sram_write_SAS.
#include "regions/sas_area.h"

#include "core/library_lock.h"
#include "core/range.h"
#include "core/registration.h"
#include "core/shadow_sequence.h"
#include "core/state.h"
#include "razaziz_layout.h"
#include "setup/configure.h"
#include "transfer/block_transfer.h"

namespace razaziz {

namespace {

// The area of a layout on the device now open; false when it does not fit.
bool area_of(razaziz_layout layout, sas_area &area) {
    if (!razaziz_sas_area_fits(layout, state.device_size))
        return false;
    area.start = razaziz_sas_area_start(layout, state.device_size);
    area.size = razaziz_sas_area_size(layout);
    return true;
}

template <typename Transfer>
int32_t area_transfer(uint32_t offset, const void *buffer, uint32_t length, Transfer move) {
    return with_library_lock_on(buffer, length, [&]() -> int32_t {
        sas_area area{};
        if (!current_sas_area(area) || exceeds(offset, length, area.size))
            return 0;
        return static_cast<int32_t>(move(area.start + offset));
    });
}

} // namespace

bool current_sas_area(sas_area &area) {
    return area_registered(state.mode.layout) && area_of(state.mode.layout, area);
}

void register_sas_area() {
    sas_area area{};
    if (!area_of(state.mode.layout, area))
        return;
    changing_shadow(); // the log emptied and the guard moved in one change
    register_area(state.mode.layout);
    // Empties the log: the count byte at area offset 0. The ordinary range
    // test lets the byte through only while the usable size still covers
    // the area, so a registration repeated after the sizes were computed
    // leaves the log alone and never writes into ordinary data.
    vem_sram_writebyte(area.start, 0);
    set_guard_limit(state.device_size - RAZAZIZ_SAS_DEVICE_BYTES);
}

} // namespace razaziz

using namespace razaziz;

extern "C" int32_t RAZAZIZ_CALL vem_sas_registration(void) {
    configure_unsized_library();
    return with_library_lock(0, [] {
        register_sas_area();
        return 0;
    });
}

// Without the lock while the shadow serves it, like vem_sram_read.
extern "C" int32_t RAZAZIZ_CALL vem_sram_read_SAS(uint32_t offset, void *buffer, uint32_t length) {
    return with_shadow_or_lock_on(buffer, length, [&](route where) -> int32_t {
        sas_area area{};
        if (!current_sas_area(area) || exceeds(offset, length, area.size) || length == 0)
            return 0;
        return static_cast<int32_t>(
            routed_read(where, area.start + offset, static_cast<uint8_t *>(buffer), length));
    });
}

extern "C" int32_t RAZAZIZ_CALL vem_sram_write_SAS(uint32_t offset, const void *buffer,
                                                   uint32_t length) {
    return area_transfer(offset, buffer, length, [&](uint32_t at) {
        return write_banks(at, static_cast<const uint8_t *>(buffer), length);
    });
}
