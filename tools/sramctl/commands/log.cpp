// log, log add, log clear: the exception log of the layout --mode names.
#include <array>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "commands.h"
#include "documents.h"
#include "errors.h"
#include "exception_log.h"
#include "json_text.h"
#include "library_calls.h"
#include "numbers.h"
#include "output.h"
#include "read_failure.h"

namespace sramctl {

namespace {

// The limit run_add hands to parse_number, and the widest value its cast to uint8_t keeps: 255
// stays 255, while 256 would turn into 0.
constexpr uint32_t largest_code = UINT8_MAX;

// Read through ordinary offsets, so the log is neither emptied by a
// registration nor written at all.
std::array<uint8_t, exception_log_bytes> read_log_bytes(uint8_t mode) {
    // This comes first because read_block needs the library configured in mode, and because the
    // start of the SAS area depends on the device's size.
    const store_sizes sizes = open_store(mode);
    const uint32_t start = razaziz_sas_area_start(razaziz_layout_of(mode), sizes.device);
    std::array<uint8_t, exception_log_bytes> bytes{};
    // A failed read throws, so the zeros bytes starts with are never decoded as if they were an
    // empty log.
    read_block(mode, start, bytes.data(), exception_log_bytes);
    return bytes;
}

void print_log(const context &ctx, const exception_log &log) {
    const char *name = layout_name(razaziz_layout_of(ctx.mode));
    print("exception log, {} layout: {} code{}, count byte {}{}\n", name, log.codes.size(),
          log.codes.size() == 1 ? "" : "s", log.count_byte, log.wrapped ? ", wrapped" : "");
    for (const logged_code &c : log.codes)
        print("slot {:3}  0x{:02x} ({})\n", c.slot, c.code, c.code);
}

int run_show(const context &ctx) {
    select_device(ctx.device, ctx.use);
    if (ctx.json)
        ctx.document->add_fields(log_document(ctx.mode));
    else
        print_log(ctx, decode_exception_log(read_log_bytes(ctx.mode)));
    return exit_ok;
}

int run_add(const context &ctx, const std::vector<std::string> &code_texts) {
    std::vector<uint8_t> codes;
    // Every CODE is parsed before the device is selected: if parse_number rejects the last of
    // three, the first two have not been appended either.
    for (const std::string &text : code_texts)
        codes.push_back(static_cast<uint8_t>(parse_number(text, "CODE", largest_code)));
    select_device(ctx.device, ctx.use);
    // The region it returns is not needed, as vem_sram_writeexception takes nothing but the code.
    // The codes then go in one call each, in the order of the command line, so the last CODE given
    // is the newest.
    open_region(region_kind::sas_area, ctx.mode);
    for (const uint8_t code : codes)
        vem_sram_writeexception(code);
    if (ctx.json) {
        json_list added;
        for (const uint8_t code : codes)
            added.push(code);
        ctx.document->add("layout", layout_name(razaziz_layout_of(ctx.mode))).add("added", added);
    }
    return exit_ok;
}

// Zero slots as well as the count, so that the wrap rule holds afterwards.
int run_clear(const context &ctx) {
    select_device(ctx.device, ctx.use);
    const region area = open_region(region_kind::sas_area, ctx.mode);
    const std::vector<uint8_t> zeros(exception_log_bytes);
    // Offset 0 counts from the start of the area, the byte read_log_bytes reaches by its full
    // logical offset. why_write_failed runs even when the write succeeds, which is harmless
    // because it only builds text; why_read_failed in its place would reconfigure the library.
    expect_written(area.access.write_name, area.access.write(0, zeros.data(), exception_log_bytes),
                   exception_log_bytes, why_write_failed(ctx.mode));
    if (ctx.json)
        ctx.document->add("layout", layout_name(area.in_layout))
            .add("cleared_bytes", exception_log_bytes);
    return exit_ok;
}

json_object log_json(razaziz_layout layout, const exception_log &log) {
    json_list codes;
    // The slot goes with each code because the list runs by age, so a code's position in it need
    // not be its slot.
    for (const logged_code &c : log.codes)
        codes.push(json_object().add("slot", c.slot).add("code", c.code));
    return json_object()
        .add("layout", layout_name(layout))
        .add("count_byte", log.count_byte)
        .add("wrapped", log.wrapped)
        .add("codes", codes);
}

} // namespace

// Selects no device itself: the caller must have done so, as run_show does.
json_object log_document(uint8_t mode) {
    return log_json(razaziz_layout_of(mode), decode_exception_log(read_log_bytes(mode)));
}

void add_log_commands(command_line &line) {
    CLI::App *log = line.add(
        line.app(),
        {"log", "Show the exception log, oldest code first; add or clear codes", device_use::reads},
        run_show);
    // Shared with the callback, since the option fills the vector and run_add reads it only after
    // this function has returned.
    auto codes = std::make_shared<std::vector<std::string>>();
    CLI::App *add = line.add(
        *log, {"add", "Append exception CODEs (0 to 255), keeping the log", device_use::writes},
        [codes](const context &ctx) { return run_add(ctx, *codes); });
    add->add_option("CODE", *codes, "Exception codes, decimal or 0x hex")->required();
    line.add(*log, {"clear", "Empty the exception log", device_use::writes}, run_clear);
}

} // namespace sramctl
