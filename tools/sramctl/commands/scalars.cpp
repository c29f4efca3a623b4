// get8/get16/get32 and set8/set16/set32: single values at ordinary offsets
// through the scalar functions, which compare copies and banks.
#include <array>
#include <memory>

#include <fmt/format.h>

#include "commands.h"
#include "errors.h"
#include "library_calls.h"
#include "numbers.h"
#include "output.h"
#include "read_failure.h"

namespace sramctl {

namespace {

struct scalar_kind {
    const char *suffix; // "8", "16", "32"
    uint32_t width;     // bytes
    int64_t (*read)(uint32_t offset);
    const char *read_name;
    uint8_t (*write)(uint32_t offset, uint32_t value);
    const char *write_name;
    int64_t failure;         // the read's failure result
    bool failure_is_a_value; // a stored value reads as the failure result too
};

const std::array<scalar_kind, 3> scalar_kinds{{
    {"8", 1, [](uint32_t o) -> int64_t { return vem_sram_readbyte(o); }, "vem_sram_readbyte",
     [](uint32_t o, uint32_t v) { return vem_sram_writebyte(o, v); }, "vem_sram_writebyte",
     RAZAZIZ_FAILED_BYTE, true},
    {"16", 2, [](uint32_t o) -> int64_t { return vem_sram_readword(o); }, "vem_sram_readword",
     [](uint32_t o, uint32_t v) { return vem_sram_writeword(o, v); }, "vem_sram_writeword",
     RAZAZIZ_FAILED_VALUE, false},
    // The double-word 0xFFFFFFFF comes back as -1, the failure result.
    {"32", 4, [](uint32_t o) -> int64_t { return vem_sram_readdword(o); }, "vem_sram_readdword",
     [](uint32_t o, uint32_t v) { return vem_sram_writedword(o, v); }, "vem_sram_writedword",
     RAZAZIZ_FAILED_VALUE, true},
}};

uint32_t largest_value(const scalar_kind &kind) {
    return kind.width == 4 ? UINT32_MAX : (1u << (8 * kind.width)) - 1;
}

// Opens the store, checks the range, and refuses what the mirrored layouts
// cannot do: a double-word at an odd offset.
void open_for_scalar(const context &ctx, const scalar_kind &kind, const std::string &command,
                     uint32_t offset) {
    const razaziz_layout l = razaziz_layout_of(ctx.mode);
    if (kind.width == 4 && razaziz_layout_is_mirrored(l) && (offset & 1) != 0)
        throw bad_input(fmt::format("{}: OFFSET {} is odd: the {} layout keeps double-words at "
                                    "even offsets only",
                                    command, offset, layout_name(l)));
    select_device(ctx.device, ctx.use);
    require_inside(find_region(region_kind::store, ctx.mode), offset, kind.width);
}

// A read that gave the failure result is asked again through the block
// read: when that succeeds with the same value, the value is what is stored.
bool stored_value_is_failure_result(const scalar_kind &kind, uint32_t offset) {
    uint8_t bytes[4] = {};
    if (!kind.failure_is_a_value || vem_sram_read(offset, bytes, kind.width) != int32_t(kind.width))
        return false;
    uint32_t value = 0;
    for (uint32_t i = kind.width; i-- > 0;)
        value = value << 8 | bytes[i];
    return value == (static_cast<uint32_t>(kind.failure) & largest_value(kind));
}

int run_get(const context &ctx, const scalar_kind &kind, const std::string &offset_text) {
    const std::string command = std::string("get") + kind.suffix;
    const uint32_t offset = parse_number(offset_text, "OFFSET");
    open_for_scalar(ctx, kind, command, offset);
    const int64_t result = kind.read(offset);
    if (result == kind.failure && !stored_value_is_failure_result(kind, offset))
        throw call_failed(kind.read_name, result,
                          why_read_failed(ctx.mode, read_kind::value, offset, kind.width));
    const auto value = static_cast<uint32_t>(result) & largest_value(kind);
    if (ctx.json)
        ctx.document->add("offset", offset).add("value", value);
    else
        print("0x{:0{}x} ({})\n", value, 2 * kind.width, value);
    return exit_ok;
}

int run_set(const context &ctx, const scalar_kind &kind, const std::string &offset_text,
            const std::string &value_text) {
    const std::string command = std::string("set") + kind.suffix;
    const uint32_t offset = parse_number(offset_text, "OFFSET");
    const uint32_t value = parse_number(value_text, "VALUE", largest_value(kind));
    open_for_scalar(ctx, kind, command, offset);
    const uint8_t result = kind.write(offset, value);
    if (result == RAZAZIZ_FAILED_BYTE)
        throw call_failed(kind.write_name, result, why_write_failed(ctx.mode));
    if (ctx.json)
        ctx.document->add("offset", offset).add("width", 8 * kind.width).add("value", value);
    return exit_ok;
}

void add_pair(command_line &line, const scalar_kind &kind) {
    auto get_offset = std::make_shared<std::string>();
    CLI::App *get = line.add(
        line.app(),
        {std::string("get") + kind.suffix,
         fmt::format("Show the {}-bit value at OFFSET", 8 * kind.width), device_use::reads},
        [&kind, get_offset](const context &ctx) { return run_get(ctx, kind, *get_offset); });
    get->add_option("OFFSET", *get_offset, "Offset, decimal or 0x hex")->required();

    auto set_args = std::make_shared<std::array<std::string, 2>>();
    CLI::App *set = line.add(line.app(),
                             {std::string("set") + kind.suffix,
                              fmt::format("Store the {}-bit VALUE at OFFSET", 8 * kind.width),
                              device_use::writes},
                             [&kind, set_args](const context &ctx) {
                                 return run_set(ctx, kind, (*set_args)[0], (*set_args)[1]);
                             });
    set->add_option("OFFSET", (*set_args)[0], "Offset, decimal or 0x hex")->required();
    set->add_option("VALUE", (*set_args)[1], "Value, decimal or 0x hex")->required();
}

} // namespace

void add_scalar_commands(command_line &line) {
    for (const scalar_kind &kind : scalar_kinds)
        add_pair(line, kind);
}

} // namespace sramctl
