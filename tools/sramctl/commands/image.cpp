// dump, restore and verify: the whole raw device, byte for byte, through
// the plain layout whatever --mode says, against a file or the standard
// streams. restore reads back what it wrote and compares it, as verify
// does, unless --no-verify is given.
#include <memory>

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
};

comparison compare(const std::vector<uint8_t> &device, const std::vector<uint8_t> &image) {
    comparison c;
    for (size_t at = 0; at < device.size(); ++at) {
        if (device[at] == image[at])
            continue;
        if (++c.differing <= differences_listed)
            c.first.push_back({at, device[at], image[at]});
    }
    return c;
}

// The device chosen for the command's use and opened raw, and a dump of it read from
// in: no more is read than one byte past the device's size, and any other
// size is bad input.
std::vector<uint8_t> open_with_dump(const context &ctx, input_source &in, const char *command,
                                    progress &meter) {
    select_device(ctx.device, ctx.use, &meter);
    const uint32_t device_size = open_store(raw_mode).device;
    std::vector<uint8_t> image = in.read_up_to(device_size, &meter);
    if (image.size() > device_size)
        throw bad_input(fmt::format("{} holds more than the device's {} bytes: {} needs an image "
                                    "of the same size",
                                    in.name(), device_size, command));
    if (image.size() != device_size)
        throw bad_input(fmt::format("{} holds {} bytes but the device {}: {} needs an image of "
                                    "the same size",
                                    in.name(), image.size(), device_size, command));
    return image;
}

void report_file(const context &ctx, const std::string &path, size_t length) {
    if (ctx.json)
        ctx.document->add("file", path).add("length", length);
}

int run_dump(const context &ctx, const image_arguments &args) {
    refuse_beside_json(ctx, args.path == standard_stream, "the dump",
                       "give a FILE to dump into, or leave out --json");
    progress meter("dump", ctx.progress);
    // The device first: without one, no output file is made.
    select_device(ctx.device, ctx.use, &meter);
    require_writable(args.path);
    const std::vector<uint8_t> device = read_raw_device(&meter);
    write_output_file(args.path, device, &meter);
    report_file(ctx, args.path, device.size());
    return exit_ok;
}

// The device read back after a restore: any byte it did not keep fails the
// run, as the restore did not do its job.
void verify_restored(const std::vector<uint8_t> &image, const input_source &in, progress &meter) {
    const comparison c = compare(read_raw_device(&meter, "reading the device back"), image);
    if (c.differing == 0)
        return;
    const byte_difference &d = c.first.front();
    throw run_error(exit_failed,
                    fmt::format("restore: the device did not keep {} of the {} bytes written from "
                                "{}: the first at 0x{:08x} holds 0x{:02x}, the file 0x{:02x}; "
                                "'sramctl verify' with the file lists them",
                                c.differing, image.size(), in.name(), d.offset, d.device, d.file));
}

int run_restore(const context &ctx, const image_arguments &args) {
    input_source in(args.path);
    progress meter("restore", ctx.progress);
    const std::vector<uint8_t> image = open_with_dump(ctx, in, "restore", meter);
    write_raw_device(image, &meter);
    if (!args.no_verify)
        verify_restored(image, in, meter);
    report_file(ctx, args.path, image.size());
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

int run_verify(const context &ctx, const image_arguments &args) {
    input_source in(args.path);
    progress meter("verify", ctx.progress);
    const std::vector<uint8_t> image = open_with_dump(ctx, in, "verify", meter);
    const comparison c = compare(read_raw_device(&meter), image);
    if (ctx.json) {
        json_list listed;
        for (const byte_difference &d : c.first)
            listed.push(
                json_object().add("offset", d.offset).add("device", d.device).add("file", d.file));
        ctx.document->add("file", args.path)
            .add("length", image.size())
            .add("differing_bytes", c.differing)
            .add("first_differences", listed);
    } else {
        print_differences(c, in, image.size());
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
