// record read|write|format|show: a power-loss-safe record that an
// application keeps with razaziz_record in an area of the usable store,
// given by its OFFSET and SIZE as the application sets it apart.
#include <iterator>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "commands.h"
#include "documents.h"
#include "errors.h"
#include "file_io.h"
#include "hex_dump.h"
#include "json_text.h"
#include "numbers.h"
#include "output.h"
#include "razaziz_record.h"
#include "write_data.h"

namespace sramctl {

namespace {

// Kept as text until the command runs, so that parse_area can name OFFSET or SIZE when it parses
// them.
struct area_arguments {
    std::string offset;
    std::string size;
};

struct read_arguments {
    area_arguments area;
    bool raw = false;
};

struct write_arguments {
    area_arguments area;
    data_arguments payload;
};

// The options keep references to area's strings and fill them during parsing, so area must outlive
// this call; add_record_commands holds it in a shared_ptr that the callback shares.
void add_area_arguments(CLI::App *command, area_arguments &area) {
    command->add_option("OFFSET", area.offset, "The area's first offset, even; decimal or 0x hex")
        ->required();
    command->add_option("SIZE", area.size, "The area's bytes, both slots")->required();
}

// Only turns text into numbers. Whether the area lies inside the store is tested by open_area, and
// whether it can hold a record by the razaziz_record calls, which answer RAZAZIZ_RECORD_BAD_AREA.
razaziz_record_area parse_area(const area_arguments &args) {
    return {parse_number(args.offset, "OFFSET"), parse_number(args.size, "SIZE")};
}

// The area, inside the usable store of the mode; the library configured.
void open_area(const context &ctx, const razaziz_record_area &area) {
    // The device must be selected before find_region, which configures the library for it.
    select_device(ctx.device, ctx.use);
    require_inside(find_region(region_kind::store, ctx.mode), area.offset, area.size);
}

// For commands that have nothing to do between parsing and selecting the device. run_write does,
// so it calls parse_area itself and leaves the other overload to take_payload.
razaziz_record_area open_area(const context &ctx, const area_arguments &args) {
    const razaziz_record_area area = parse_area(args);
    open_area(ctx, area);
    return area;
}

void report_result(const context &ctx, const razaziz_record_result &r) {
    ctx.document->add("generation", r.generation).add("slot", r.slot).add("length", r.length);
}

// Ends the command on a status other than OK and NO_RECORD, which each
// command tells in its own way.
void expect_done(const char *command, const razaziz_record_result &r) {
    switch (r.status) {
    case RAZAZIZ_RECORD_OK:
    case RAZAZIZ_RECORD_NO_RECORD:
        return;
    case RAZAZIZ_RECORD_BAD_AREA:
        // The smallest area is the one for an empty payload, hence the size for 0 bytes.
        throw bad_input(fmt::format("record {}: the area cannot hold a record: OFFSET must be "
                                    "even and SIZE at least {}",
                                    command, razaziz_record_size(0)));
    case RAZAZIZ_RECORD_TOO_LARGE:
        throw bad_input(fmt::format("record {}: {} bytes are more than the area's slots hold",
                                    command, r.length));
    case RAZAZIZ_RECORD_CALL_FAILED:
        // failed_call and call_result name the library call that went wrong, so they are used with
        // this status only.
        throw call_failed(r.failed_call, r.call_result);
    }
}

// A failed run rather than bad input: the arguments were fine, but neither slot has a record to
// return.
[[noreturn]] void no_record(const char *command) {
    throw run_error(exit_failed,
                    fmt::format("record {}: the area holds no valid record (see sramctl record "
                                "show)",
                                command));
}

int run_read(const context &ctx, const read_arguments &args) {
    // Raw payload bytes and the JSON document would both go to standard output, so the pair is
    // refused before the device is touched.
    refuse_beside_json(ctx, args.raw, "the payload itself", "leave out --raw or --json");
    const razaziz_record_area area = open_area(ctx, args.area);
    // Wider than any payload the area's slots hold.
    std::vector<uint8_t> payload(area.size);
    razaziz_record_result r{};
    razaziz_record_read(&area, payload.data(), area.size, &r);
    // Both ways of failing have to throw before r.length is used, as it is the payload's length
    // only after a successful read.
    expect_done("read", r);
    if (r.status == RAZAZIZ_RECORD_NO_RECORD)
        no_record("read");
    // Drops the unused end of the buffer: with an area of 256 bytes and a payload of 10, the
    // output would otherwise carry 246 zeros.
    payload.resize(r.length);
    if (args.raw) {
        write_out(payload);
    } else if (ctx.json) {
        report_result(ctx, r);
        ctx.document->add("hex", hex_string(payload));
    } else {
        // The dump's offsets count from the start of the payload, not from the area's place in the
        // store.
        print("generation {}, slot {}, {} bytes\n{}", r.generation, r.slot, r.length,
              hex_dump(0, payload));
    }
    return exit_ok;
}

// The payload as write takes its data: TEXT, --hex, or from a file or
// standard input read no further than the area holds, which no payload can
// fill. Bad hex, or a file that cannot be opened, is told before the device
// is selected.
std::vector<uint8_t> take_payload(const context &ctx, const write_arguments &args,
                                  const razaziz_record_area &area) {
    write_data data = data_source(args.payload);
    open_area(ctx, area);
    // Data given on the command line is not measured here; if it is too long, razaziz_record_write
    // answers RAZAZIZ_RECORD_TOO_LARGE and expect_done reports it. Without given data the bytes
    // come from data.input.
    if (data.given)
        return std::move(*data.given);
    // The test below relies on read_up_to returning more than area.size bytes when the input goes
    // on past that. It only bounds the reading: a payload that fits the area but not a slot passes
    // here and is refused by razaziz_record_write.
    std::vector<uint8_t> payload = data.input->read_up_to(area.size);
    if (payload.size() > area.size)
        throw bad_input(fmt::format("record write: {} holds more than the area's {} bytes",
                                    data.input->name(), area.size));
    return payload;
}

int run_write(const context &ctx, const write_arguments &args) {
    // Parsed first, so a bad OFFSET or SIZE is told before any input is opened.
    const razaziz_record_area area = parse_area(args.area);
    const std::vector<uint8_t> payload = take_payload(ctx, args, area);
    razaziz_record_result r{};
    razaziz_record_write(&area, payload.data(), static_cast<uint32_t>(payload.size()), &r);
    expect_done("write", r);
    if (ctx.json)
        report_result(ctx, r);
    else
        print("generation {}, slot {}, {} bytes\n", r.generation, r.slot, r.length);
    return exit_ok;
}

int run_format(const context &ctx, const area_arguments &args) {
    const razaziz_record_area area = open_area(ctx, args);
    razaziz_record_result r{};
    // Nothing asks whether the area holds a valid record first; what was there is given up.
    razaziz_record_format(&area, &r);
    expect_done("format", r);
    if (ctx.json)
        report_result(ctx, r);
    else
        print("empty record, generation {}, slot {}\n", r.generation, r.slot);
    return exit_ok;
}

// By razaziz_record_slot_state, whose values count up from 0.
constexpr const char *state_names[] = {"valid", "no tag", "bad length", "bad CRC", "unreadable"};
// The five names need RAZAZIZ_SLOT_UNREADABLE to be 4. A state inserted before it stops the build,
// while one added after it gets past this check and is shown as "unknown" by state_name.
static_assert(std::size(state_names) == RAZAZIZ_SLOT_UNREADABLE + 1, "a name for every state");

const char *state_name(razaziz_record_slot_state state) {
    const auto index = static_cast<size_t>(state);
    return index < std::size(state_names) ? state_names[index] : "unknown";
}

// What a read returns: its slot and generation, or why there is none.
std::string read_text(const razaziz_record_result &r) {
    if (r.status == RAZAZIZ_RECORD_OK)
        return fmt::format("slot {}, generation {}, {} bytes", r.slot, r.generation, r.length);
    if (r.status == RAZAZIZ_RECORD_NO_RECORD)
        return "no valid record";
    // Counts on examine having thrown for a bad area, so that what remains is a failed call with
    // its name and result.
    return fmt::format("fails: {} returned {}", r.failed_call, r.call_result);
}

void print_slots(const razaziz_record_slot (&slots)[2], const razaziz_record_result &r) {
    for (uint32_t i = 0; i < 2; ++i) {
        const razaziz_record_slot &s = slots[i];
        // An unreadable slot has only the call's result to show, and one without a tag has
        // nothing. A slot with a bad length or CRC still shows its generation and length, though
        // no read returns it.
        std::string detail;
        if (s.state == RAZAZIZ_SLOT_UNREADABLE)
            detail = fmt::format(", vem_sram_read returned {}", s.read_result);
        else if (s.state != RAZAZIZ_SLOT_NO_TAG)
            detail = fmt::format(", generation {}, {} bytes", s.generation, s.length);
        print("slot {}  at 0x{:08x}, {} bytes of payload: {}{}\n", i, s.offset, s.capacity,
              state_name(s.state), detail);
    }
    print("read    {}\n", read_text(r));
}

json_object slots_json(const razaziz_record_slot (&slots)[2], const razaziz_record_result &r) {
    json_object document;
    json_list list;
    // Unlike the text form, each slot carries the same fields whatever its state, so generation
    // and length mean something only beside state.
    for (const razaziz_record_slot &s : slots)
        list.push(json_object()
                      .add("offset", s.offset)
                      .add("capacity", s.capacity)
                      .add("state", state_name(s.state))
                      .add("generation", s.generation)
                      .add("length", s.length)
                      .add("read_result", s.read_result));
    document.add("slots", list);
    // "read" is null both when there is no record and when the read failed; read_fails in
    // record_outcome tells the two apart.
    if (r.status == RAZAZIZ_RECORD_OK)
        document.add("read", json_object()
                                 .add("slot", r.slot)
                                 .add("generation", r.generation)
                                 .add("length", r.length));
    else
        document.add_null("read");
    return document;
}

struct examined {
    razaziz_record_slot slots[2];
    razaziz_record_result result;
};

examined examine(const razaziz_record_area &area) {
    examined e{};
    // Only a bad area ends the command here. A failed call stays in the result, so that the slots
    // can still be shown and the exit status can tell of it.
    if (razaziz_record_examine(&area, e.slots, &e.result) == RAZAZIZ_RECORD_BAD_AREA)
        expect_done("show", e.result);
    return e;
}

// Both slots and what a read returns; exit status 1 when a read would fail.
int run_show(const context &ctx, const area_arguments &args) {
    const razaziz_record_area area = open_area(ctx, args);
    if (ctx.json) {
        // record_show_document tests the bounds again, as it does not count on open_area having
        // run.
        const record_outcome outcome = record_show_document(ctx.mode, area);
        ctx.document->add_fields(outcome.document);
        return outcome.read_fails ? exit_failed : exit_ok;
    }
    const examined e = examine(area);
    print_slots(e.slots, e.result);
    // An area without a valid record is a proper answer to show and exits with exit_ok, where read
    // on the same area fails.
    return e.result.status == RAZAZIZ_RECORD_CALL_FAILED ? exit_failed : exit_ok;
}

} // namespace

// The caller must have selected the device; find_region then configures the library for mode.
record_outcome record_show_document(uint8_t mode, const razaziz_record_area &area) {
    require_inside(find_region(region_kind::store, mode), area.offset, area.size);
    const examined e = examine(area);
    return {slots_json(e.slots, e.result), e.result.status == RAZAZIZ_RECORD_CALL_FAILED};
}

void add_record_commands(command_line &line) {
    CLI::App *record = line.add(
        line.app(),
        {"record", "Read, write, format or show a power-loss-safe record's area", device_use::none},
        [](const context &) -> int {
            // record alone does nothing, so it is registered as using no device and ends as bad
            // input.
            throw bad_input("record needs read, write, format or show (see sramctl record --help)");
        });

    // Each command has its own arguments in a shared_ptr held by its callback, because the
    // callback runs after this function has returned.
    auto reading = std::make_shared<read_arguments>();
    CLI::App *read = line.add(
        *record,
        {"read", "Show the newest whole record's payload and generation", device_use::reads},
        [reading](const context &ctx) { return run_read(ctx, *reading); });
    add_area_arguments(read, reading->area);
    read->add_flag("--raw", reading->raw, "The payload itself on standard output");

    auto writing = std::make_shared<write_arguments>();
    CLI::App *write =
        line.add(*record,
                 {"write",
                  "Store a new record from TEXT, --hex, --file or standard input, keeping the "
                  "one before",
                  device_use::writes},
                 [writing](const context &ctx) { return run_write(ctx, *writing); });
    add_area_arguments(write, writing->area);
    add_data_options(*write, writing->payload, "payload");

    // format and show take nothing but the area, so they hold area_arguments directly.
    auto formatting = std::make_shared<area_arguments>();
    CLI::App *format = line.add(
        *record,
        {"format", "Replace whatever the area holds by an empty record", device_use::writes},
        [formatting](const context &ctx) { return run_format(ctx, *formatting); });
    add_area_arguments(format, *formatting);

    auto showing = std::make_shared<area_arguments>();
    CLI::App *show = line.add(
        *record,
        {"show", "Show what both slots hold and which one a read returns", device_use::reads},
        [showing](const context &ctx) { return run_show(ctx, *showing); });
    add_area_arguments(show, *showing);
}

} // namespace sramctl
