// Placement and registration of the SAS area, shared by both registrations.
#include "regions/sas_area.h"

#include "link/address_map.h"
#include "link/library_lock.h"
#include "link/state.h"
#include "razaziz.h"

namespace razaziz {

namespace {

// The mirrored layouts keep 2048 bytes in the area's 4096 device bytes.
constexpr uint32_t mirrored_area_size = sas_device_bytes / 2;

bool registered(uint8_t mode) {
    return dual_layout(mode) ? state.sas_dual_registered : state.sas_registered;
}

// The area of a layout on the device now open; false when it does not fit.
bool area_of(uint8_t mode, sas_area &area) {
    const uint32_t logical = logical_size_of(mode, state.device_size);
    area.size = mirrored_layout(mode) ? mirrored_area_size : sas_device_bytes;
    if (logical < area.size)
        return false;
    area.start = logical - area.size;
    return true;
}

} // namespace

bool current_sas_area(sas_area &area) {
    return registered(state.mode) && area_of(state.mode, area);
}

void register_sas_area() {
    sas_area area{};
    if (!area_of(state.mode, area))
        return;
    if (dual_layout(state.mode))
        state.sas_dual_registered = true;
    else
        state.sas_registered = true;
    // Empties the log: the count byte at area offset 0. The ordinary range
    // test lets the byte through only while the usable size still covers
    // the area, so a registration repeated after the sizes were computed
    // leaves the log alone and never writes into ordinary data.
    vem_sram_writebyte(area.start, 0);
    state.guard_limit = state.device_size - sas_device_bytes;
}

} // namespace razaziz
