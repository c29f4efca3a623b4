#include "regions.h"

#include <fmt/format.h>

#include "errors.h"
#include "library_calls.h"
#include "read_failure.h"

namespace sramctl {

namespace {

const region_access store_access{"the usable store", vem_sram_write, "vem_sram_write", nullptr};
const region_access sas_access{"the SAS area", vem_sram_write_SAS, "vem_sram_write_SAS",
                               vem_sas_registration};
const region_access reserved_access{"the reserved block", vem_sram_write_res, "vem_sram_write_res",
                                    vem_res_mem_registration};

} // namespace

region find_region(region_kind kind, uint8_t mode) {
    const store_sizes sizes = open_store(mode);
    const razaziz_layout l = razaziz_layout_of(mode);
    switch (kind) {
    case region_kind::store:
        break;
    case region_kind::sas_area:
        return {sas_access,
                mode,
                l,
                sizes.device,
                sizes.logical,
                razaziz_sas_area_size(l),
                razaziz_sas_area_start(l, sizes.device)};
    case region_kind::reserved_block:
        // Once registered, the usable size ends lower and the block reaches
        // from below it to the top of the store.
        return {reserved_access,
                mode,
                l,
                sizes.device,
                sizes.logical,
                RAZAZIZ_REGISTERED_BYTES + RAZAZIZ_RESERVED_BELOW_USABLE,
                static_cast<uint32_t>(
                    razaziz_reserved_block_start(razaziz_usable_size(sizes.logical, 1)))};
    }
    return {store_access, mode, l, sizes.device, sizes.logical, sizes.usable, 0};
}

// A registration empties the log (its count byte) while ordinary offsets
// still reach it, as they do in a fresh process: so the count is read
// through them first and put back through the area afterwards.
void enter_region(const region &r) {
    if (r.access.registration == nullptr)
        return;
    const uint32_t log_start = razaziz_sas_area_start(r.in_layout, r.device_size);
    uint8_t count = 0;
    read_block(r.mode, log_start, &count, 1);
    r.access.registration();
    if (count != 0)
        expect_written("vem_sram_write_SAS", vem_sram_write_SAS(0, &count, 1), 1);
    const uint32_t usable = usable_size();
    if (usable != razaziz_usable_size(r.logical_size, 1))
        throw call_failed("vem_sram_size after the registration", usable);
}

region open_region(region_kind kind, uint8_t mode) {
    const region r = find_region(kind, mode);
    enter_region(r);
    return r;
}

void require_inside(const region &r, uint32_t offset, uint64_t length) {
    if (uint64_t{offset} + length > r.size)
        passes_end(r, offset, fmt::format("length {}", length));
}

uint32_t room_from(const region &r, uint32_t offset) {
    return offset < r.size ? r.size - offset : 0;
}

void passes_end(const region &r, uint32_t offset, const std::string &length_text) {
    throw bad_input(fmt::format("offset {} and {} pass the end of {}: it holds {} bytes in the {} "
                                "layout",
                                offset, length_text, r.access.name, r.size,
                                layout_name(r.in_layout)));
}

} // namespace sramctl
