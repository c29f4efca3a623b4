#include "write_data.h"

#include "errors.h"
#include "hex_dump.h"

namespace sramctl {

void add_data_options(CLI::App &command, data_arguments &args, const std::string &what) {
    command.add_option("TEXT", args.text, "The " + what + " as text");
    command.add_option("--hex", args.hex, "The " + what + " as hex digits, e.g. 48656c6c6f")
        ->type_name("HEX");
    command.add_option("-f,--file", args.file, "The " + what + " from FILE (- for standard input)")
        ->type_name("FILE");
}

write_data data_source(const data_arguments &args) {
    const int sources = args.text.has_value() + args.hex.has_value() + args.file.has_value();
    if (sources > 1)
        throw bad_input("give the data once: as TEXT, --hex HEX or --file FILE");
    if (args.text)
        return {std::vector<uint8_t>(args.text->begin(), args.text->end()), nullptr};
    if (args.hex)
        return {parse_hex_bytes(*args.hex, "--hex"), nullptr};
    return {std::nullopt, std::make_unique<input_source>(args.file.value_or(standard_stream))};
}

} // namespace sramctl
