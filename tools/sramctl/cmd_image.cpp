// dump, restore and verify: the whole raw device, byte for byte, through
// the plain layout whatever --mode says, against a file or the standard
// streams.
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

// A dump read from in for a device of device_size bytes: no more is read
// than one byte past that size, and any other size is bad input.
std::vector<uint8_t> read_dump(input_source &in, uint32_t device_size, const char *command) {
    // One byte more than device_size is enough to tell that the input is too long, so an endless
    // stream is never read to its end. For a 4098-byte device, 4099 bytes in image mean too much
    // input.
    std::vector<uint8_t> image = in.read_up_to(device_size);
    if (image.size() > device_size)
        throw bad_input(fmt::format("{} holds more than the device's {} bytes: {} needs an image "
                                    "of the same size",
                                    in.name(), device_size, command));
    // Only a short input, an empty one included, is left to fail here. It was read to its end, so
    // unlike above the message can give its exact size.
    if (image.size() != device_size)
        throw bad_input(fmt::format("{} holds {} bytes but the device {}: {} needs an image of "
                                    "the same size",
                                    in.name(), image.size(), device_size, command));
    return image;
}

// Adds the path and byte count to the JSON document. Without --json it does nothing, and
// ctx.document is not touched.
void report_file(const context &ctx, const std::string &path, size_t length) {
    if (ctx.json)
        ctx.document->add("file", path).add("length", length);
}

int run_dump(const context &ctx, const std::string &path) {
    // Standard output cannot carry both the raw bytes and the JSON document, so this combination
    // is turned down before the device is selected.
    refuse_beside_json(ctx, path == standard_stream, "the dump",
                       "give a FILE to dump into, or leave out --json");
    // The device first: without one, no output file is made.
    select_device(ctx.device, device_use::look);
    // Checked ahead of the full device read, so that an unusable path is reported before that work
    // is done.
    require_writable(path);
    progress meter("dump", ctx.quiet);
    const std::vector<uint8_t> device = read_raw_device(&meter);
    // Writing starts only once the whole device is in memory.
    write_output_file(path, device);
    report_file(ctx, path, device.size());
    return exit_ok;
}

int run_restore(const context &ctx, const std::string &path) {
    input_source in(path);
    select_device(ctx.device, device_use::change);
    const store_sizes sizes = open_store(raw_mode);
    // The image is complete and its size checked before the first byte is written: input of the
    // wrong size throws here and leaves the device's contents as they were.
    const std::vector<uint8_t> image = read_dump(in, sizes.device, "restore");
    progress meter("restore", ctx.quiet);
    write_raw_device(image, &meter);
    report_file(ctx, path, image.size());
    return exit_ok;
}

int run_verify(const context &ctx, const std::string &path) {
    input_source in(path);
    select_device(ctx.device, device_use::look);
    const store_sizes sizes = open_store(raw_mode);
    // The size check also protects the loop below, which indexes image by positions in device.
    const std::vector<uint8_t> image = read_dump(in, sizes.device, "verify");
    progress meter("verify", ctx.quiet);
    const std::vector<uint8_t> device = read_raw_device(&meter);
    size_t differing = 0;
    json_list listed;
    for (size_t at = 0; at < device.size(); ++at) {
        if (device[at] == image[at])
            continue;
        // Counting goes on after the listing stops. With 20 differing bytes, 16 are listed and the
        // last 4 only raise the count; with exactly 16, the summary has no "shown" note.
        if (++differing > differences_listed)
            continue;
        if (ctx.json)
            listed.push(
                json_object().add("offset", at).add("device", device[at]).add("file", image[at]));
        else
            print("0x{:08x}: device 0x{:02x}, file 0x{:02x}\n", at, device[at], image[at]);
    }
    if (ctx.json)
        ctx.document->add("file", path)
            .add("length", device.size())
            .add("differing_bytes", differing)
            .add("first_differences", listed);
    else if (differing == 0)
        print("the device matches {}: {} bytes\n", in.name(), device.size());
    else
        print("{} of {} bytes differ between the device and {}{}\n", differing, device.size(),
              in.name(),
              differing > differences_listed
                  ? fmt::format(" (the first {} shown)", differences_listed)
                  : "");
    // A mismatch is a result, not an exception: the report above is complete in either case, and
    // only the exit status tells scripts apart.
    return differing == 0 ? exit_ok : exit_failed;
}

// A command on the whole device with one FILE argument.
void add_image_command(command_line &line, const char *name, const char *help,
                       const char *file_help, int (*run)(const context &, const std::string &)) {
    // The option fills this string during parsing, after this function has returned. The lambda's
    // copy of the pointer keeps it alive until the command runs; a local string captured by
    // reference would dangle.
    auto path = std::make_shared<std::string>();
    line.add(line.app(), name, help, [path, run](const context &ctx) { return run(ctx, *path); })
        ->add_option("FILE", *path, file_help)
        ->required();
}

} // namespace

void add_image_commands(command_line &line) {
    add_image_command(line, "dump", "Copy the whole raw device into FILE",
                      "File to write (- for standard output)", run_dump);
    add_image_command(line, "restore",
                      "Write FILE, of the device's size, over the whole raw "
                      "device",
                      "File to read (- for standard input)", run_restore);
    add_image_command(line, "verify",
                      "Compare the whole raw device with FILE, a dump of it; exit status 1 when "
                      "they differ, with the first differing bytes listed",
                      "File to compare with (- for standard input)", run_verify);
}

} // namespace sramctl
