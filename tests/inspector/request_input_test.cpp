// What a request's query and body may hold: a table of inputs and the
// window, number or scan id they give, or the 400 they get.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "request_input.h"

namespace {

using namespace sramctl::inspector;

// Feeds text as a client would send it to parse_window and parse_repair_body, and expects either
// the parsed value or a request_error with status 400. Each table marks a refusal by an empty
// expected value, and its test branches on that. The size is 65536 bytes, so the lengths "65536"
// and "64K" both name the whole view.
constexpr uint32_t view_size = 0x10000;

struct window_case {
    const char *name;
    std::optional<std::string> offset;
    std::optional<std::string> length;
    std::optional<window> expected; // none: 400
};

// The offset is required, the length is not: without one the window runs to the end, 65536 - 16 =
// 65520 bytes from 0x10. A window that overhangs is cut, so 64 bytes at 0xfff0 become 0x10000 -
// 0xfff0 = 16. A length above the view size is refused even at offset 0, not cut, and an offset
// equal to the size is already outside.
const window_case window_cases[] = {
    {"whole_window", "0", "65536", window{0, 65536}},
    {"hex_offset", "0x100", "16", window{0x100, 16}},
    {"unit_length", "0", "64K", window{0, 65536}},
    {"default_length", "0x10", std::nullopt, window{0x10, 65536 - 0x10}},
    {"cut_at_the_end", "0xfff0", "64", window{0xfff0, 16}},
    {"too_long", "0", "65537", std::nullopt},
    {"zero_length", "0", "0", std::nullopt},
    {"past_the_end", "0x10000", "1", std::nullopt},
    {"no_offset", std::nullopt, "16", std::nullopt},
    {"negative", "-1", "16", std::nullopt},
    {"not_a_number", "ten", "16", std::nullopt},
    {"too_large", "0x1ffffffff", "16", std::nullopt},
    {"trailing_bytes", "16 ", "16", std::nullopt},
    {"empty", "", "16", std::nullopt},
};

class hex_window_input : public testing::TestWithParam<window_case> {};

TEST_P(hex_window_input, gives_its_window_or_400) {
    const window_case &c = GetParam();
    const auto view = [](const std::optional<std::string> &t) {
        return t ? std::optional<std::string_view>(*t) : std::nullopt;
    };
    if (!c.expected) {
        try {
            parse_window(view(c.offset), view(c.length), view_size);
            // Reached only when nothing was thrown. FAIL records the failure and returns from the
            // test, and an exception of another type passes the handler below and fails the test
            // as well.
            FAIL() << "no error";
        } catch (const request_error &e) {
            EXPECT_EQ(e.status(), bad_request);
            EXPECT_STRNE(e.what(), "");
        }
        return;
    }
    const window w = parse_window(view(c.offset), view(c.length), view_size);
    EXPECT_EQ(w.offset, c.expected->offset);
    EXPECT_EQ(w.length, c.expected->length);
}

INSTANTIATE_TEST_SUITE_P(table, hex_window_input, testing::ValuesIn(window_cases),
                         [](const testing::TestParamInfo<window_case> &param) {
                             return std::string(param.param.name);
                         });

struct body_case {
    const char *name;
    const char *body;
    // The optional separates a refused body from any number, 0 included.
    std::optional<uint64_t> scan_id; // none: 400
};

// The id must be a JSON number, whole and not negative: "7" as text, -7 and 7.5 are all refused,
// while unknown fields beside it are ignored. Broken JSON and deep nesting must end in the same
// request_error as a missing id, not in some other exception.
const body_case body_cases[] = {
    {"scan_id", R"({"scan_id": 7})", 7},
    {"extra_fields", R"({"scan_id": 7, "more": [1]})", 7},
    {"not_json", "repair please", std::nullopt},
    {"empty", "", std::nullopt},
    {"array", "[7]", std::nullopt},
    {"text_id", R"({"scan_id": "7"})", std::nullopt},
    {"negative_id", R"({"scan_id": -7})", std::nullopt},
    {"fraction_id", R"({"scan_id": 7.5})", std::nullopt},
    {"no_id", R"({"scan": 7})", std::nullopt},
    {"truncated", R"({"scan_id": 7)", std::nullopt},
    {"nested_deep", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
     std::nullopt},
};

class repair_body_input : public testing::TestWithParam<body_case> {};

TEST_P(repair_body_input, gives_its_scan_id_or_400) {
    const body_case &c = GetParam();
    if (!c.scan_id) {
        try {
            parse_repair_body(c.body);
            FAIL() << "no error";
        } catch (const request_error &e) {
            EXPECT_EQ(e.status(), bad_request);
        }
        return;
    }
    // The early return above guarantees that an expected id is present here.
    EXPECT_EQ(parse_repair_body(c.body), *c.scan_id);
}

INSTANTIATE_TEST_SUITE_P(table, repair_body_input, testing::ValuesIn(body_cases),
                         [](const testing::TestParamInfo<body_case> &param) {
                             return std::string(param.param.name);
                         });

} // namespace
