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

// The area in a layout, from the base its registration set.
sas_area area_of(uint8_t mode) {
    if (dual_layout(mode))
        return {state.sas_base_dual, mirrored_area_size};
    if (mirrored_layout(mode))
        return {(state.sas_base / dword_bytes) * 2, mirrored_area_size};
    return {state.sas_base, sas_device_bytes};
}

bool registered(uint8_t mode) {
    return dual_layout(mode) ? state.sas_dual_registered : state.sas_registered;
}

} // namespace

bool current_sas_area(sas_area &area) {
    if (!registered(state.mode))
        return false;
    area = area_of(state.mode);
    // A base registered on another device may not fit this one.
    return uint64_t{area.start} + area.size <= logical_size_of(state.mode, state.device_size);
}

void register_sas_area() {
    const uint32_t size = state.device_size;
    if (dual_layout(state.mode)) {
        const uint32_t bank = logical_size_of(state.mode, size);
        if (bank < mirrored_area_size)
            return;
        state.sas_base_dual = bank - mirrored_area_size;
        state.sas_dual_registered = true;
    } else {
        if (size < sas_device_bytes)
            return;
        state.sas_base = size - sas_device_bytes;
        state.sas_registered = true;
    }
    // Empties the log: the count byte at area offset 0. The ordinary range
    // test lets the byte through only while the usable size still covers
    // the area, so a registration repeated after the sizes were computed
    // leaves the log alone and never writes into ordinary data.
    vem_sram_writebyte(area_of(state.mode).start, 0);
    state.guard_limit = size - sas_device_bytes;
}

} // namespace razaziz
