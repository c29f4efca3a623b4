#include "request_report.h"

#include <fmt/format.h>

#include "numbers.h"

namespace sramctl {

namespace {

std::string moved(uint64_t bytes, const char *how) {
    return fmt::format("{} {} ({} bytes)", binary_size(bytes), how, bytes);
}

} // namespace

std::string requests_text(const device_requests &told) {
    if (!told.counted)
        return fmt::format("requests to {}: not counted, as only the simulated driver counts "
                           "them\n",
                           description(told.device));
    std::string kinds;
    for (const auto &[name, count] : told.kinds)
        kinds += fmt::format("{}{} {}", kinds.empty() ? "" : ", ", name, count);
    const std::string partly = told.traced < told.requests
                                   ? fmt::format("; the counts are of the first {} of {} requests",
                                                 told.traced, told.requests)
                                   : "";
    return fmt::format("requests to {}: {}; {}, {}{}\n", description(told.device), kinds,
                       moved(told.bytes_read, "read"), moved(told.bytes_written, "written"),
                       partly);
}

json_object device_json(const device_name &name) {
    return json_object().add("kind", kind_key(name.kind)).add("path", name.path);
}

json_object requests_json(const device_requests &told) {
    json_object fields;
    fields.add("device", device_json(told.device));
    if (!told.counted)
        return fields.add_null("counts");
    json_object counts;
    for (const auto &[name, count] : told.kinds)
        counts.add(name, count);
    return fields.add("counts", counts)
        .add("bytes_read", told.bytes_read)
        .add("bytes_written", told.bytes_written)
        .add("requests", told.requests)
        .add("counted_requests", told.traced);
}

} // namespace sramctl
