// The fuzz target of the inspector's request handlers (libFuzzer): an input
// is a request's facts, NUL-separated (method, path, Host, Origin, token,
// Content-Type, the hex window's view size, offset and length, a count, and
// the body), each of the optional ones absent when its field is empty. It
// runs the request guard, the query parsing and the JSON body parsing as
// the server does. Every input must give a verdict among the guard's
// statuses, a window inside its view and at most 64 KiB, or a
// request_error of 400: any other exception, a crash or a sanitizer report
// is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "inspector/request_guard.h"
#include "inspector/request_input.h"

namespace {

using namespace sramctl::inspector;

void finding(const char *what) {
    std::fprintf(stderr, "inspector fuzz: %s\n", what);
    std::abort();
}

std::optional<std::string_view> optional_field(const std::vector<std::string> &fields, size_t i) {
    if (i >= fields.size() || fields[i].empty())
        return std::nullopt;
    return std::string_view(fields[i]);
}

template <typename Call> void expect_bad_request_or(Call call) {
    try {
        call();
    } catch (const request_error &e) {
        if (e.status() != bad_request)
            finding("a request_error other than 400");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            fields.emplace_back();
        else
            fields.back().push_back(static_cast<char>(data[i]));
    }
    fields.resize(std::max<size_t>(fields.size(), 11));
    const guard_settings settings{8123, "00112233445566778899aabbccddeeff"};
    const verdict v =
        guard_request({fields[0], fields[1], optional_field(fields, 2), optional_field(fields, 3),
                       optional_field(fields, 4), optional_field(fields, 5)},
                      settings);
    if (v.status != 0 && v.status != 403 && v.status != 405 && v.status != 415 && v.status != 421)
        finding("a guard status outside its table");
    if ((v.status == 0) != v.message.empty())
        finding("a verdict without its message");
    const uint32_t view_size =
        fields[6].empty() ? 0x10000 : static_cast<uint32_t>(fields[6].size()) * 4099u;
    expect_bad_request_or([&] {
        const window w =
            parse_window(optional_field(fields, 7), optional_field(fields, 8), view_size);
        if (w.length == 0 || w.length > window_limit || w.offset >= view_size ||
            w.length > view_size - w.offset)
            finding("a window outside its view");
    });
    expect_bad_request_or([&] { parse_count("buckets", optional_field(fields, 9), 4096, 1024); });
    expect_bad_request_or([&] { parse_repair_body(fields[10]); });
    return 0;
}
