// info: the device, the layout and its sizes, where the SAS area and the
// reserved block lie, and the identification record.
#include <iterator>
#include <string>

#include <fmt/format.h>

#include "commands.h"
#include "device.h"
#include "documents.h"
#include "errors.h"
#include "json_text.h"
#include "library_calls.h"
#include "output.h"
#include "request_report.h"

namespace sramctl {

namespace {

struct span {
    uint32_t first;
    uint32_t size;
};

struct store_map {
    razaziz_layout l;
    store_sizes sizes;
    uint32_t usable_registered;
    span sas_logical;
    std::vector<span> sas_device; // one per bank
    span reserved;                // as sas, res and log reach it, after a registration
};

// The device bytes a logical span of one bank takes: itself in the plain
// layout, both copies of every word in the mirrored ones.
span device_span(razaziz_layout l, uint32_t device_size, const span &logical, unsigned bank) {
    if (!razaziz_layout_is_mirrored(l))
        return logical;
    constexpr uint32_t device_bytes_per_byte = 2; // both copies
    return {razaziz_copy_offset(device_size, logical.first, bank, 1),
            device_bytes_per_byte * logical.size};
}

store_map map_store(uint8_t mode, const store_sizes &sizes) {
    const razaziz_layout l = razaziz_layout_of(mode);
    const span area{razaziz_sas_area_start(l, sizes.device), razaziz_sas_area_size(l)};
    store_map map{l, sizes, razaziz_usable_size(sizes.logical, 1), area, {}, {}};
    for (unsigned bank = 0; bank < razaziz_bank_count(l); ++bank)
        map.sas_device.push_back(device_span(l, sizes.device, area, bank));
    const auto reserved_first =
        static_cast<uint32_t>(razaziz_reserved_block_start(map.usable_registered));
    map.reserved = {reserved_first, sizes.logical - reserved_first};
    return map;
}

std::string range_text(const span &s) {
    return fmt::format("0x{:08x}-0x{:08x}", s.first, s.first + s.size - 1);
}

// One fact a line, each within 80 columns whatever the sizes (a path
// aside, which stands on a line of its own): a label of 16 columns, then
// at most 55 of text.
void print_text(const store_map &m, uint8_t mode, const sram_inventory &record) {
    const bool banks = razaziz_bank_count(m.l) > 1;
    const char *per_bank = banks ? " of each bank" : "";
    print("device          {}\n", device_description());
    print("device size     {} bytes\n", m.sizes.device);
    print("layout          {} (mode 0x{:02x})\n", layout_name(m.l), mode);
    print("logical size    {} bytes{}\n", m.sizes.logical, banks ? " per bank" : "");
    print("usable size     {} bytes\n", m.sizes.usable);
    print("                {} once the SAS area is registered\n", m.usable_registered);
    std::string device_ranges;
    for (const span &s : m.sas_device)
        device_ranges += (device_ranges.empty() ? "" : " and ") + range_text(s);
    print("SAS area        {} bytes at logical {}{}\n", m.sas_logical.size,
          range_text(m.sas_logical), per_bank);
    print("                on the device {}\n", device_ranges);
    print("reserved block  {} bytes at logical {}{}\n", m.reserved.size, range_text(m.reserved),
          per_bank);
    print("                once the SAS area is registered\n");
    const char(*const texts[])[32] = {&record.driver_text_1, &record.driver_text_2,
                                      &record.driver_text_3};
    for (size_t i = 0; i < std::size(texts); ++i)
        print("driver text {}   \"{}\"\n", i + 1, inventory_text(*texts[i]));
    print("library         {}, revision {}\n", inventory_text(record.library_part_number),
          inventory_text(record.library_revision));
}

json_object json_span(const span &s) {
    return json_object().add("first", s.first).add("size", s.size);
}

void report_json(json_object &document, const store_map &m, uint8_t mode,
                 const sram_inventory &record) {
    json_list device_spans;
    for (const span &s : m.sas_device)
        device_spans.push(json_span(s));
    document.add("device", device_json(chosen_device()))
        .add("device_size", m.sizes.device)
        .add("layout", layout_name(m.l))
        .add("mode", mode)
        .add("logical_size", m.sizes.logical)
        .add("usable_size", m.sizes.usable)
        .add("usable_size_registered", m.usable_registered)
        .add("sas_area", json_span(m.sas_logical))
        .add("sas_area_device", device_spans)
        .add("reserved_block", json_span(m.reserved))
        .add("driver_texts", json_list()
                                 .push(inventory_text(record.driver_text_1))
                                 .push(inventory_text(record.driver_text_2))
                                 .push(inventory_text(record.driver_text_3)))
        .add("library_part_number", inventory_text(record.library_part_number))
        .add("library_revision", inventory_text(record.library_revision));
}

struct store_facts {
    store_map map;
    sram_inventory record;
};

store_facts read_facts(uint8_t mode) {
    // The sizes do not depend on SRAM_MODE_DIRECT, and with it the library
    // loads no copy of the whole device only to tell them.
    const store_map map = map_store(mode, open_store(mode | SRAM_MODE_DIRECT));
    // A driver that refuses the request leaves the record as it was: empty texts.
    sram_inventory record{};
    const int32_t result = vem_sram_inventory(&record);
    if (result != 0)
        throw call_failed("vem_sram_inventory", result);
    return {map, record};
}

int run_info(const context &ctx) {
    select_device(ctx.device, ctx.use);
    if (ctx.json) {
        ctx.document->add_fields(info_document(ctx.mode));
        return exit_ok;
    }
    const store_facts facts = read_facts(ctx.mode);
    print_text(facts.map, ctx.mode, facts.record);
    return exit_ok;
}

} // namespace

json_object info_document(uint8_t mode) {
    const store_facts facts = read_facts(mode);
    json_object document;
    report_json(document, facts.map, mode, facts.record);
    return document;
}

void add_info_command(command_line &line) {
    line.add(line.app(),
             {"info",
              "Show the device, the layout and its sizes, the SAS area, the reserved block and "
              "the identification texts",
              device_use::reads},
             run_info);
}

} // namespace sramctl
