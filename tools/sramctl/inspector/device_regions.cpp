/*
 * Lists the regions of each bank by computing their logical spans once and translating them to
 * device bytes bank by bank. The logical spans are the same in every bank; only the device spans
 * depend on it. regions_json() then writes the finished list out in the order it was built.
 */
#include "device_regions.h"

#include <fmt/format.h>

namespace sramctl::inspector {

namespace {

// Indexed by bank number when a layout has more than one bank, so it needs a name for each bank a
// layout can have.
constexpr const char *bank_names[] = {"bank A", "bank B"};

// The device bytes of a logical span of one bank: the span itself in the
// plain layout, both copies of each of its words in the mirrored ones.
region_span device_span(razaziz_layout layout, uint32_t device_size, region_span logical,
                        unsigned bank) {
    if (!razaziz_layout_is_mirrored(layout))
        return logical;
    // Found from the double-words of the first and last logical byte, so the span must hold at
    // least one byte. The result is widened to whole double-words, and may therefore begin before
    // the first byte's own copy.
    const uint32_t first =
        razaziz_mirrored_dword(razaziz_bank_offset(device_size, logical.first, bank));
    const uint32_t last = razaziz_mirrored_dword(
        razaziz_bank_offset(device_size, logical.first + logical.size - 1, bank));
    return {first, last + RAZAZIZ_DWORD_BYTES - first};
}

json_object span_json(region_span s) {
    return json_object().add("first", s.first).add("size", s.size);
}

} // namespace

std::vector<device_region> device_regions(razaziz_layout layout, uint32_t device_size,
                                          const std::vector<razaziz_record_area> &records) {
    const uint32_t logical = razaziz_logical_size(layout, device_size);
    const auto reserved_first =
        static_cast<uint32_t>(razaziz_reserved_block_start(razaziz_usable_size(logical, 1)));
    const region_span area{razaziz_sas_area_start(layout, device_size),
                           razaziz_sas_area_size(layout)};
    const unsigned banks = razaziz_bank_count(layout);
    std::vector<device_region> regions;
    const auto add = [&](std::string name, const char *kind, unsigned bank, region_span span) {
        regions.push_back(
            {std::move(name), kind, bank, span, device_span(layout, device_size, span, bank)});
    };
    // The order of the calls is the nesting order the header promises. The exception log starts at
    // the same offset as the SAS area, so it has to come after it.
    for (unsigned bank = 0; bank < banks; ++bank) {
        add(banks > 1 ? bank_names[bank] : "store", "store", bank, {0, logical});
        for (const razaziz_record_area &r : records)
            add(fmt::format("record 0x{:x}", r.offset), "record", bank, {r.offset, r.size});
        add("reserved block", "reserved_block", bank, {reserved_first, logical - reserved_first});
        add("SAS area", "sas_area", bank, area);
        add("exception log", "exception_log", bank, {area.first, RAZAZIZ_EXCEPTION_LOG_BYTES});
    }
    return regions;
}

json_list regions_json(const std::vector<device_region> &regions) {
    json_list list;
    for (const device_region &r : regions)
        list.push(json_object()
                      .add("name", r.name)
                      .add("kind", r.kind)
                      .add("bank", r.bank)
                      .add("logical", span_json(r.logical))
                      .add("device", span_json(r.device)));
    return list;
}

} // namespace sramctl::inspector
