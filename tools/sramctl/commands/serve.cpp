// serve: the inspector, a local web page that shows the device, its
// damage, its log and its records (inspector/ holds the server and the
// page). Windows builds have no HTTP library that leaves the DLL's imports
// as they are, so there the command tells where the inspector runs.
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "commands.h"
#include "errors.h"
#include "numbers.h"

#ifndef _WIN32
#include "inspector/server.h"
#endif

namespace sramctl {

namespace {

struct serve_arguments {
    std::optional<std::string> port;
    bool allow_repair = false;
    std::optional<std::string> compare;
    std::vector<std::string> records;
};

#ifndef _WIN32
constexpr uint32_t largest_port = 65535;

// OFFSET:SIZE, numbers as sramctl takes them.
razaziz_record_area parse_record_area(const std::string &text) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        throw bad_input(fmt::format("--record '{}': give OFFSET:SIZE, e.g. 0x1000:256", text));
    return {parse_number(text.substr(0, colon), "--record OFFSET"),
            parse_number(text.substr(colon + 1), "--record SIZE")};
}

int run_serve(const context &ctx, const serve_arguments &args) {
    inspector::serve_options options;
    if (args.port)
        options.port = static_cast<uint16_t>(parse_number(*args.port, "--port", largest_port));
    options.allow_repair = args.allow_repair;
    options.compare = args.compare;
    for (const std::string &text : args.records)
        options.records.push_back(parse_record_area(text));
    return inspector::serve(ctx, options);
}
#else
int run_serve(const context &, const serve_arguments &) {
    throw bad_input("serve: the inspector runs on Linux: copy the device to an image there "
                    "(sramctl dump FILE) and run sramctl --image FILE serve");
}
#endif

} // namespace

void add_serve_command(command_line &line) {
    auto args = std::make_shared<serve_arguments>();
    CLI::App *serve = line.add(
        line.app(),
        {"serve",
         "Linux: show the device in a local web page (the inspector) until Ctrl-C; the first "
         "line printed is its address",
         device_use::reads, "--allow-repair"},
        [args](const context &ctx) { return run_serve(ctx, *args); });
    serve
        ->add_option("--port", args->port, "Listen on this port of 127.0.0.1 (default: a free one)")
        ->type_name("N");
    serve->add_flag("--allow-repair", args->allow_repair,
                    "Hold the device and let the page repair dual-bank words as check --repair "
                    "does (else the page only reads)");
    serve->add_option("--compare", args->compare, "Show the differences from this image too")
        ->type_name("FILE");
    serve
        ->add_option("--record", args->records,
                     "A record area to show, as record show takes it (repeatable)")
        ->type_name("OFFSET:SIZE");
}

} // namespace sramctl
