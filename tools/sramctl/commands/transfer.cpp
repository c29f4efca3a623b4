// read and write: bytes of the usable store, the SAS area or the reserved
// block, by the region's own offsets.
#include <algorithm>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "commands.h"
#include "errors.h"
#include "file_io.h"
#include "hex_dump.h"
#include "library_calls.h"
#include "numbers.h"
#include "output.h"
#include "read_failure.h"
#include "write_data.h"

namespace sramctl {

namespace {

struct read_arguments {
    std::string offset;
    std::string length;
    bool raw = false;
    std::optional<std::string> output;
};

struct write_arguments {
    std::string offset;
    data_arguments data;
};

// What was read or written, as the document tells it.
void report_bytes(const context &ctx, uint32_t offset, const std::vector<uint8_t> &bytes) {
    ctx.document->add("offset", offset).add("length", bytes.size()).add("hex", hex_string(bytes));
}

// Where the bytes read go, a piece at a time: an output file (or standard
// output), the bytes themselves, a hex dump, or with --json the document,
// which holds them all.
class read_output {
  public:
    read_output(const context &ctx, const read_arguments &args) : ctx_(ctx), args_(args) {
        if (args.output)
            file_.emplace(*args.output);
    }

    void take(uint32_t offset, const std::vector<uint8_t> &piece) {
        if (file_)
            file_->write(piece.data(), piece.size());
        else if (ctx_.json)
            held_.insert(held_.end(), piece.begin(), piece.end());
        else if (args_.raw)
            write_out(piece);
        else
            report(hex_dump(offset, piece));
    }

    void finish(uint32_t offset, uint32_t length) {
        if (file_)
            file_->finish();
        if (!ctx_.json)
            return;
        ctx_.document->add("offset", offset).add("length", length);
        if (file_)
            ctx_.document->add("file", *args_.output);
        else
            ctx_.document->add("hex", hex_string(held_));
    }

  private:
    const context &ctx_;
    const read_arguments &args_;
    std::optional<output_file> file_;
    std::vector<uint8_t> held_;
};

// The bytes are read and given out a piece at a time, so that a long read
// holds one piece (a whole number of hex dump lines).
int run_read(const context &ctx, const read_arguments &args, region_kind kind) {
    const uint32_t offset = parse_number(args.offset, "OFFSET");
    const uint32_t length = parse_number(args.length, "LENGTH");
    if (length == 0)
        throw bad_input("LENGTH 0 reads nothing: give 1 or more bytes");
    refuse_beside_json(ctx, args.raw || args.output == standard_stream, "the bytes themselves",
                       "give -o FILE for the bytes, or leave out --json");
    // The device first: without one, no output file is made.
    select_device(ctx.device, ctx.use);
    if (args.output)
        require_writable(*args.output);
    const region r = find_region(kind, ctx.mode);
    require_inside(r, offset, length);
    read_output out(ctx, args);
    std::vector<uint8_t> piece;
    for (uint32_t done = 0; done < length;) {
        piece.resize(std::min(length - done, raw_piece));
        read_block(ctx.mode, r.first_logical + offset + done, piece.data(),
                   static_cast<uint32_t>(piece.size()));
        out.take(offset + done, piece);
        done += static_cast<uint32_t>(piece.size());
    }
    out.finish(offset, length);
    return exit_ok;
}

// The data, read no further than the region has room from offset.
std::vector<uint8_t> take_data(write_data &data, const region &r, uint32_t offset) {
    std::vector<uint8_t> bytes;
    if (data.given) {
        bytes = std::move(*data.given);
    } else {
        const uint32_t room = room_from(r, offset);
        bytes = data.input->read_up_to(room);
        if (bytes.size() > room)
            passes_end(r, offset,
                       fmt::format("more than {} bytes from {}", room, data.input->name()));
    }
    if (bytes.empty())
        throw bad_input("no data to write: give at least one byte");
    require_inside(r, offset, bytes.size());
    return bytes;
}

// A regular file's data, whose size tells before anything is written that
// it fits, is written a piece at a time.
void write_from_file(const context &ctx, const region &r, uint32_t offset, input_source &in,
                     uint64_t size) {
    const uint32_t room = room_from(r, offset);
    if (size > room)
        passes_end(r, offset, fmt::format("more than {} bytes from {}", room, in.name()));
    if (size == 0)
        throw bad_input("no data to write: give at least one byte");
    require_inside(r, offset, size);
    enter_region(r);
    const auto total = static_cast<uint32_t>(size); // within the room
    std::vector<uint8_t> piece;
    for (uint32_t done = 0; done < total;) {
        piece.resize(std::min(total - done, raw_piece));
        const auto length = static_cast<uint32_t>(piece.size());
        if (in.read_some(piece.data(), length) != length)
            throw run_error(exit_failed,
                            fmt::format("{} became shorter while it was read: the bytes before "
                                        "offset {} are written",
                                        in.name(), offset + done));
        expect_written(r.access.write_name, r.access.write(offset + done, piece.data(), length),
                       length, why_write_failed(ctx.mode));
        done += length;
    }
}

int run_write(const context &ctx, const write_arguments &args, region_kind kind) {
    const uint32_t offset = parse_number(args.offset, "OFFSET");
    write_data data = data_source(args.data);
    select_device(ctx.device, ctx.use);
    const region r = find_region(kind, ctx.mode);
    // --json reports every byte written, so it takes them all at once.
    if (data.input && !ctx.json)
        if (const std::optional<uint64_t> size = data.input->known_size()) {
            write_from_file(ctx, r, offset, *data.input, *size);
            return exit_ok;
        }
    const std::vector<uint8_t> bytes = take_data(data, r, offset);
    enter_region(r);
    const auto length = static_cast<uint32_t>(bytes.size());
    expect_written(r.access.write_name, r.access.write(offset, bytes.data(), length), length,
                   why_write_failed(ctx.mode));
    if (ctx.json)
        report_bytes(ctx, offset, bytes);
    return exit_ok;
}

} // namespace

void add_transfer_commands(command_line &line, CLI::App &parent, region_kind kind) {
    auto reading = std::make_shared<read_arguments>();
    CLI::App *read =
        line.add(parent, {"read", "Show LENGTH bytes from OFFSET as a hex dump", device_use::reads},
                 [reading, kind](const context &ctx) { return run_read(ctx, *reading, kind); });
    read->add_option("OFFSET", reading->offset, "Offset, decimal or 0x hex")->required();
    read->add_option("LENGTH", reading->length, "Number of bytes, e.g. 16, 0x100 or 4K")
        ->required();
    CLI::Option *raw =
        read->add_flag("--raw", reading->raw, "The bytes themselves on standard output");
    read->add_option("-o,--output", reading->output,
                     "Write the bytes to FILE (- for standard output)")
        ->type_name("FILE")
        ->excludes(raw);

    auto writing = std::make_shared<write_arguments>();
    CLI::App *write =
        line.add(parent,
                 {"write", "Store data at OFFSET: TEXT, --hex, --file, or standard input",
                  device_use::writes},
                 [writing, kind](const context &ctx) { return run_write(ctx, *writing, kind); });
    write->add_option("OFFSET", writing->offset, "Offset, decimal or 0x hex")->required();
    add_data_options(*write, writing->data, "data");
}

} // namespace sramctl
