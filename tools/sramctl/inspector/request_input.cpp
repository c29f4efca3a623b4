/*
 * Turns query texts and a JSON body into checked numbers, or throws a request_error with status
 * 400. The query parsers go through parse_parameter, which converts bad_input into that error, and
 * parse_window builds on parse_count for its length.
 */
#include "request_input.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "errors.h"
#include "numbers.h"

namespace sramctl::inspector {

namespace {

uint32_t parse_parameter(std::string_view name, std::string_view text, uint32_t limit) {
    try {
        return parse_number(std::string(text), std::string(name), limit);
    } catch (const bad_input &e) {
        throw request_error(bad_request, e.what());
    }
}

} // namespace

window parse_window(std::optional<std::string_view> offset, std::optional<std::string_view> length,
                    uint32_t view_size) {
    if (!offset)
        throw request_error(bad_request, "offset: give the window's first offset");
    const uint32_t first = parse_parameter("offset", *offset, UINT32_MAX);
    // An empty view refuses even offset 0. Past this test view_size - first is at least 1 and
    // cannot wrap.
    if (first >= view_size)
        throw request_error(
            bad_request, fmt::format("offset 0x{:x} lies past the end (0x{:x})", first, view_size));
    const uint32_t asked = parse_count("length", length, window_limit, window_limit);
    // In a view of 256 bytes, offset 240 without a length asks for 65536 bytes and is cut to 16.
    return {first, std::min(asked, view_size - first)};
}

uint32_t parse_offset(std::string_view name, std::optional<std::string_view> text) {
    if (!text)
        throw request_error(bad_request, fmt::format("{}: give a number", name));
    return parse_parameter(name, *text, UINT32_MAX);
}

uint32_t parse_count(std::string_view name, std::optional<std::string_view> text, uint32_t limit,
                     uint32_t fallback) {
    if (!text)
        return fallback;
    const uint32_t count = parse_parameter(name, *text, limit);
    if (count == 0)
        throw request_error(bad_request, fmt::format("{}: give 1 to {}", name, limit));
    return count;
}

uint64_t parse_repair_body(std::string_view body) {
    // With exceptions off, broken JSON comes back as a discarded value, tested below.
    const nlohmann::json document = nlohmann::json::parse(body, nullptr, false);
    if (document.is_discarded())
        throw request_error(bad_request, "the body is not JSON");
    // The order matters: operator[] on a const document needs an object that has the key. Values
    // such as -1, 1.5 and "7" are refused.
    if (!document.is_object() || !document.contains("scan_id") ||
        !document["scan_id"].is_number_unsigned())
        throw request_error(bad_request,
                            "the body must be {\"scan_id\": N}, N the scan the page showed");
    return document["scan_id"].get<uint64_t>();
}

} // namespace sramctl::inspector
