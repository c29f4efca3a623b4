// dump, restore and verify: the whole raw device, byte for byte, through
// the plain layout whatever --mode says, against a file or the standard
// streams, a piece at a time. restore reads back what it wrote and
// compares it, as verify does, unless --no-verify is given.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "commands.h"
#include "errors.h"
#include "file_io.h"
#include "library_calls.h"
#include "output.h"
#include "progress.h"

namespace sramctl {

namespace {

// How many differing bytes verify lists; the count tells the rest.
constexpr size_t differences_listed = 16;

struct image_arguments {
    std::string path;
    bool no_verify = false; // restore only
};

struct byte_difference {
    size_t offset;
    uint8_t device;
    uint8_t file;
};

// Where the device and a dump of it differ: the count, and the first
// differences_listed of them.
struct comparison {
    size_t differing = 0;
    std::vector<byte_difference> first;

    // A piece of each, from device offset at.
    void add(uint32_t at, const uint8_t *device, const uint8_t *image, uint32_t length) {
        if (std::memcmp(device, image, length) == 0)
            return;
        for (uint32_t i = 0; i < length; ++i) {
            if (device[i] == image[i])
                continue;
            if (++differing <= differences_listed)
                first.push_back({size_t{at} + i, device[i], image[i]});
        }
    }
};

// A dump of another size than the device's is bad input.
void require_device_size(const input_source &in, uint64_t size, uint32_t device_size,
                         const char *command) {
    if (size > device_size)
        throw bad_input(fmt::format("{} holds more than the device's {} bytes: {} needs an image "
                                    "of the same size",
                                    in.name(), device_size, command));
    if (size != device_size)
        throw bad_input(fmt::format("{} holds {} bytes but the device {}: {} needs an image of "
                                    "the same size",
                                    in.name(), size, device_size, command));
}

// The device chosen for the command's use and opened raw; its size. A dump
// in a regular file is sized here, before the device is read or written.
uint32_t open_raw_with_dump(const context &ctx, const input_source &in, const char *command) {
    select_device(ctx.device, ctx.use);
    const uint32_t device_size = open_store(raw_mode).device;
    if (const std::optional<uint64_t> size = in.known_size())
        require_device_size(in, *size, device_size, command);
    return device_size;
}

// A dump that restore writes and then compares with the device: a regular
// file is read piece by piece, twice; any other input is taken whole
// first, since all of it must be known to be of the device's size before
// the device is written.
class restore_source {
  public:
    restore_source(input_source &in, uint32_t device_size, progress &meter) : in_(in) {
        if (in.known_size())
            return;
        held_ = in.read_up_to(device_size, &meter);
        require_device_size(in, held_.size(), device_size, "restore");
    }

    // The pieces again from the start.
    void rewind() {
        if (held_.empty())
            in_.rewind();
    }

    // The next length bytes, which the device's offset at starts.
    void take(uint32_t at, uint8_t *bytes, uint32_t length) {
        if (!held_.empty()) {
            std::memcpy(bytes, held_.data() + at, length);
            return;
        }
        if (in_.read_some(bytes, length) != length)
            throw run_error(
                exit_failed,
                fmt::format("restore: {} became shorter while it was read, at 0x{:08x}: "
                            "the device holds it up to there",
                            in_.name(), at));
    }

  private:
    input_source &in_;
    std::vector<uint8_t> held_;
};

void report_file(const context &ctx, const std::string &path, size_t length) {
    if (ctx.json)
        ctx.document->add("file", path).add("length", length);
}

int run_dump(const context &ctx, const image_arguments &args) {
    refuse_beside_json(ctx, args.path == standard_stream, "the dump",
                       "give a FILE to dump into, or leave out --json");
    progress meter("dump", ctx.progress);
    // The device first: without one, no output file is made.
    select_device(ctx.device, ctx.use);
    require_writable(args.path);
    const uint32_t size = open_store(raw_mode).device;
    output_file out(args.path);
    read_raw_pieces(
        [&](uint32_t, const uint8_t *bytes, uint32_t length) { out.write(bytes, length); }, &meter);
    out.finish();
    report_file(ctx, args.path, size);
    return exit_ok;
}

// The device read back after a restore: any byte it did not keep fails the
// run, as the restore did not do its job.
void verify_restored(restore_source &source, const input_source &in, uint32_t size,
                     progress &meter) {
    source.rewind();
    comparison c;
    std::vector<uint8_t> image(std::min(raw_piece, size));
    read_raw_pieces(
        [&](uint32_t at, const uint8_t *device, uint32_t length) {
            source.take(at, image.data(), length);
            c.add(at, device, image.data(), length);
        },
        &meter, "reading the device back");
    if (c.differing == 0)
        return;
    const byte_difference &d = c.first.front();
    throw run_error(exit_failed,
                    fmt::format("restore: the device did not keep {} of the {} bytes written from "
                                "{}: the first at 0x{:08x} holds 0x{:02x}, the file 0x{:02x}; "
                                "'sramctl verify' with the file lists them",
                                c.differing, size, in.name(), d.offset, d.device, d.file));
}

int run_restore(const context &ctx, const image_arguments &args) {
    input_source in(args.path);
    progress meter("restore", ctx.progress);
    const uint32_t size = open_raw_with_dump(ctx, in, "restore");
    restore_source source(in, size, meter);
    write_raw_pieces(
        size, [&](uint32_t at, uint8_t *bytes, uint32_t length) { source.take(at, bytes, length); },
        &meter);
    if (!args.no_verify)
        verify_restored(source, in, size, meter);
    report_file(ctx, args.path, size);
    if (ctx.json)
        ctx.document->add("verified", !args.no_verify);
    return exit_ok;
}

void print_differences(const comparison &c, const input_source &in, size_t length) {
    for (const byte_difference &d : c.first)
        print("0x{:08x}: device 0x{:02x}, file 0x{:02x}\n", d.offset, d.device, d.file);
    if (c.differing == 0)
        print("the device matches {}: {} bytes\n", in.name(), length);
    else
        print("{} of {} bytes differ between the device and {}{}\n", c.differing, length, in.name(),
              c.differing > differences_listed
                  ? fmt::format(" (the first {} shown)", differences_listed)
                  : "");
}

// The device and the dump compared a piece at a time; a dump of another
// size than the device's is bad input, told before any comparison when
// the dump is a regular file, else once it shows.
int run_verify(const context &ctx, const image_arguments &args) {
    input_source in(args.path);
    progress meter("verify", ctx.progress);
    const uint32_t size = open_raw_with_dump(ctx, in, "verify");
    comparison c;
    std::vector<uint8_t> image(std::min(raw_piece, size));
    read_raw_pieces(
        [&](uint32_t at, const uint8_t *device, uint32_t length) {
            const size_t got = in.read_some(image.data(), length);
            if (got != length)
                require_device_size(in, at + got, size, "verify");
            c.add(at, device, image.data(), length);
        },
        &meter, "comparing the device");
    if (in.has_more())
        require_device_size(in, uint64_t{size} + 1, size, "verify");
    if (ctx.json) {
        json_list listed;
        for (const byte_difference &d : c.first)
            listed.push(
                json_object().add("offset", d.offset).add("device", d.device).add("file", d.file));
        ctx.document->add("file", args.path)
            .add("length", size)
            .add("differing_bytes", c.differing)
            .add("first_differences", listed);
    } else {
        print_differences(c, in, size);
    }
    return c.differing == 0 ? exit_ok : exit_failed;
}

// A command on the whole device with one FILE argument.
CLI::App *add_image_command(command_line &line, command_row row, const char *file_help,
                            int (*run)(const context &, const image_arguments &),
                            const std::shared_ptr<image_arguments> &args) {
    CLI::App *command = line.add(line.app(), std::move(row),
                                 [args, run](const context &ctx) { return run(ctx, *args); });
    command->add_option("FILE", args->path, file_help)->required();
    return command;
}

} // namespace

void add_image_commands(command_line &line) {
    add_image_command(line, {"dump", "Copy the whole raw device into FILE", device_use::reads},
                      "File to write (- for standard output)", run_dump,
                      std::make_shared<image_arguments>());
    auto restoring = std::make_shared<image_arguments>();
    add_image_command(line,
                      {"restore",
                       "Write FILE, of the device's size, over the whole raw device, then read "
                       "the device back and compare; exit status 1 when it did not keep a byte",
                       device_use::writes},
                      "File to read (- for standard input)", run_restore, restoring)
        ->add_flag("--no-verify", restoring->no_verify,
                   "Do not read the device back after writing it");
    add_image_command(line,
                      {"verify",
                       "Compare the whole raw device with FILE, a dump of it; exit status 1 when "
                       "they differ, with the first differing bytes listed",
                       device_use::reads},
                      "File to compare with (- for standard input)", run_verify,
                      std::make_shared<image_arguments>());
}

} // namespace sramctl
