// dump FILE and restore FILE: the whole raw device, byte for byte, through
// the plain layout whatever --mode says.
#include <memory>

#include <fmt/format.h>

#include "commands.h"
#include "errors.h"
#include "file_io.h"
#include "library_calls.h"

namespace sramctl {

namespace {

int run_dump(const context &ctx, const std::string &path) {
    require_writable(path);
    select_device(ctx.device);
    write_output_file(path, read_raw_device());
    return exit_ok;
}

int run_restore(const context &ctx, const std::string &path) {
    const std::vector<uint8_t> image = read_input_file(path);
    select_device(ctx.device);
    const store_sizes sizes = open_store(raw_mode);
    if (image.size() != sizes.device)
        throw bad_input(fmt::format("file '{}' holds {} bytes but the device {}: restore needs "
                                    "an image of the same size",
                                    path, image.size(), sizes.device));
    expect_length("vem_sram_write", vem_sram_write(0, image.data(), sizes.device), sizes.device);
    return exit_ok;
}

} // namespace

void add_image_commands(command_line &line) {
    auto dump_path = std::make_shared<std::string>();
    line.add(line.app(), "dump", "Copy the whole raw device into FILE",
             [dump_path](const context &ctx) { return run_dump(ctx, *dump_path); })
        ->add_option("FILE", *dump_path, "File to write")
        ->required();
    auto restore_path = std::make_shared<std::string>();
    line.add(line.app(), "restore", "Write FILE, of the device's size, over the whole raw device",
             [restore_path](const context &ctx) { return run_restore(ctx, *restore_path); })
        ->add_option("FILE", *restore_path, "File to read (- for standard input)")
        ->required();
}

} // namespace sramctl
