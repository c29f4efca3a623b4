// read and write: bytes of the usable store, the SAS area or the reserved
// block, by the region's own offsets.
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "commands.h"
#include "errors.h"
#include "file_io.h"
#include "hex_dump.h"
#include "library_calls.h"
#include "numbers.h"

namespace sramctl {

namespace {

// Filled in while the line is parsed. The two numbers stay text until run_read converts them, so
// that parse_number can report a bad one under its argument's name.
struct read_arguments {
    std::string offset;
    std::string length;
    bool raw = false;
    std::optional<std::string> output;
};

// Each source is optional so that an empty TEXT on the line still counts as given, unlike one left
// out.
struct write_arguments {
    std::string offset;
    std::optional<std::string> text;
    std::optional<std::string> hex;
    std::optional<std::string> file;
};

void print_bytes(const context &ctx, const read_arguments &args, uint32_t offset,
                 const std::vector<uint8_t> &bytes) {
    if (args.output)
        write_output_file(*args.output, bytes);
    else if (args.raw)
        write_stdout(bytes);
    else if (ctx.json)
        fmt::print("{{\"offset\": {}, \"length\": {}, \"hex\": \"{}\"}}\n", offset, bytes.size(),
                   hex_string(bytes));
    else
        fmt::print("{}", hex_dump(offset, bytes));
}

// Both numbers and the output path are checked before the device is selected, so a mistake in them
// is told without touching it.
int run_read(const context &ctx, const read_arguments &args, region_kind kind) {
    const uint32_t offset = parse_number(args.offset, "OFFSET");
    const uint32_t length = parse_number(args.length, "LENGTH");
    if (length == 0)
        throw bad_input("LENGTH 0 reads nothing: give 1 or more bytes");
    if (args.output)
        require_writable(*args.output);
    select_device(ctx.device);
    const region r = find_region(kind, ctx.mode);
    // Must come before the buffer is made: LENGTH is the user's and may be as large as 32 bits
    // allow, and this check holds it to the region.
    require_inside(r, offset, length);
    enter_region(r);
    std::vector<uint8_t> bytes(length);
    expect_length(r.access.read_name, r.access.read(offset, bytes.data(), length), length);
    print_bytes(ctx, args, offset, bytes);
    return exit_ok;
}

// The data from the one source given; standard input when none is.
std::vector<uint8_t> data_to_write(const write_arguments &args) {
    const int sources = args.text.has_value() + args.hex.has_value() + args.file.has_value();
    if (sources > 1)
        throw bad_input("give the data once: as TEXT, --hex HEX or --file FILE");
    std::vector<uint8_t> data;
    if (args.text)
        data.assign(args.text->begin(), args.text->end());
    else if (args.hex)
        data = parse_hex_bytes(*args.hex, "--hex");
    else
        data = read_input_file(args.file.value_or("-"));
    // An empty TEXT, an empty file and an empty standard input all end here.
    if (data.empty())
        throw bad_input("no data to write: give at least one byte");
    return data;
}

int run_write(const context &ctx, const write_arguments &args, region_kind kind) {
    const uint32_t offset = parse_number(args.offset, "OFFSET");
    // The whole input is read and decoded first; if that fails, the device has not been selected
    // yet.
    const std::vector<uint8_t> data = data_to_write(args);
    select_device(ctx.device);
    const region r = find_region(kind, ctx.mode);
    require_inside(r, offset, data.size());
    enter_region(r);
    // Narrowed only after require_inside was given the vector's own size.
    const auto length = static_cast<uint32_t>(data.size());
    expect_length(r.access.write_name, r.access.write(offset, data.data(), length), length);
    return exit_ok;
}

} // namespace

// The options store into the two argument structs when the line is parsed, after this function has
// returned. Each action holds a shared_ptr to its struct, which keeps the struct alive for as long
// as the command line keeps the action.
void add_transfer_commands(command_line &line, CLI::App &parent, region_kind kind) {
    auto reading = std::make_shared<read_arguments>();
    CLI::App *read =
        line.add(parent, "read", "Show LENGTH bytes from OFFSET as a hex dump",
                 [reading, kind](const context &ctx) { return run_read(ctx, *reading, kind); });
    read->add_option("OFFSET", reading->offset, "Offset, decimal or 0x hex")->required();
    read->add_option("LENGTH", reading->length, "Number of bytes")->required();
    CLI::Option *raw =
        read->add_flag("--raw", reading->raw, "The bytes themselves on standard output");
    // The exclusion works both ways, so print_bytes can test output before raw without hiding a
    // raw request.
    read->add_option("-o,--output", reading->output, "Write the bytes to FILE")->excludes(raw);

    auto writing = std::make_shared<write_arguments>();
    CLI::App *write =
        line.add(parent, "write", "Store data at OFFSET: TEXT, --hex, --file, or standard input",
                 [writing, kind](const context &ctx) { return run_write(ctx, *writing, kind); });
    write->add_option("OFFSET", writing->offset, "Offset, decimal or 0x hex")->required();
    write->add_option("TEXT", writing->text, "The data as text");
    write->add_option("--hex", writing->hex, "The data as hex digits, e.g. 48656c6c6f");
    write->add_option("-f,--file", writing->file, "The data from FILE (- for standard input)");
}

} // namespace sramctl
