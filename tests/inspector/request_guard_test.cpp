// The request guard as a table: method, path, Host, Origin, token and
// Content-Type give the status a request gets before any handler runs.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "request_guard.h"

namespace {

using sramctl::inspector::guard_request;
using sramctl::inspector::guard_settings;
using sramctl::inspector::request_facts;

// Sends each row of a table through guard_request under one fixed port and token, then compares
// the status and whether a message came with it. Rows are plain constants and share no state, so
// their order is free. The strings below spell the port out, so a new port has to be changed in
// them too, or the accepted rows turn into refusals.
constexpr uint16_t port = 8123;
const guard_settings settings{port, "00112233445566778899aabbccddeeff"};
// Copied from the settings, so it must stay below them: globals of one source file are initialized
// in the order they are defined.
const std::string token = settings.token;

// An empty optional is a header or token the request lacks, which differs from one sent empty:
// api_without_token and api_empty_token cover both.
struct guard_case {
    const char *name;
    const char *method;
    const char *path;
    std::optional<std::string> host;
    std::optional<std::string> origin;
    std::optional<std::string> token;
    std::optional<std::string> content_type;
    // 0 for a request that is let through, otherwise the HTTP status of the refusal.
    int status;
};

const std::string here = "127.0.0.1:8123";
const std::string page = "http://127.0.0.1:8123";
const std::string json = "application/json";
const std::nullopt_t none = std::nullopt;

// Many refusals differ from an accepted row in a single fact, which ties the status to that fact:
// post_form is post with another Content-Type, hence 415. Near misses catch loose comparisons:
// port 81234 begins with 8123, application/jsonp begins with application/json, and the wrong token
// differs in its last digit alone. options_preflight carries no token and still gets 405, not 403,
// so the method is judged first.
const guard_case cases[] = {
    {"page", "GET", "/", here, none, none, none, 0},
    {"page_by_localhost", "GET", "/main.js", "localhost:8123", none, none, none, 0},
    {"page_by_localhost_in_capitals", "HEAD", "/", "LocalHost:8123", none, none, none, 0},
    {"no_host", "GET", "/", none, none, none, none, 421},
    {"foreign_host", "GET", "/", "attacker.example:8123", none, none, none, 421},
    {"rebound_name", "GET", "/api/info", "127.0.0.1.attacker.example:8123", none, token, none, 421},
    {"host_without_port", "GET", "/api/info", "127.0.0.1", none, token, none, 421},
    {"other_port", "GET", "/api/info", "127.0.0.1:8124", none, token, none, 421},
    {"port_as_prefix", "GET", "/api/info", "127.0.0.1:81234", none, token, none, 421},
    {"api_with_token", "GET", "/api/info", here, none, token, none, 0},
    {"api_without_token", "GET", "/api/info", here, none, none, none, 403},
    {"api_wrong_token", "GET", "/api/info", here, none, "00112233445566778899aabbccddeefe", none,
     403},
    {"api_short_token", "GET", "/api/info", here, none, "0011", none, 403},
    {"api_empty_token", "GET", "/api/info", here, none, "", none, 403},
    {"put", "PUT", "/api/info", here, none, token, none, 405},
    {"delete_page", "DELETE", "/", here, none, none, none, 405},
    {"options_preflight", "OPTIONS", "/api/repair", here, page, none, none, 405},
    {"post_to_page", "POST", "/index.html", here, page, token, json, 405},
    {"post", "POST", "/api/repair", here, page, token, json, 0},
    {"post_json_with_charset", "POST", "/api/repair", here, page, token,
     "application/json; charset=utf-8", 0},
    {"post_by_localhost", "POST", "/api/repair", here, "http://localhost:8123", token, json, 0},
    {"post_without_token", "POST", "/api/repair", here, page, none, json, 403},
    {"post_without_origin", "POST", "/api/repair", here, none, token, json, 403},
    {"post_foreign_origin", "POST", "/api/repair", here, "http://attacker.example", token, json,
     403},
    {"post_origin_other_port", "POST", "/api/repair", here, "http://127.0.0.1:8124", token, json,
     403},
    {"post_null_origin", "POST", "/api/repair", here, "null", token, json, 403},
    {"post_https_origin", "POST", "/api/repair", here, "https://127.0.0.1:8123", token, json, 403},
    {"post_form", "POST", "/api/repair", here, page, token, "application/x-www-form-urlencoded",
     415},
    {"post_text", "POST", "/api/repair", here, page, token, "text/plain", 415},
    {"post_no_type", "POST", "/api/repair", here, page, token, none, 415},
    {"post_json_prefix", "POST", "/api/repair", here, page, token, "application/jsonp", 415},
};

class request_guard : public testing::TestWithParam<guard_case> {};

TEST_P(request_guard, gives_the_status_of_its_case) {
    const guard_case &c = GetParam();
    // Keeps a missing value missing instead of turning it into empty text. The views borrow the
    // strings of the case, which outlive the call.
    const auto view = [](const std::optional<std::string> &text) {
        return text ? std::optional<std::string_view>(*text) : std::nullopt;
    };
    const auto v = guard_request(
        {c.method, c.path, view(c.host), view(c.origin), view(c.token), view(c.content_type)},
        settings);
    EXPECT_EQ(v.status, c.status) << v.message;
    // Checks both directions: a refusal must explain itself, and a request let through must carry
    // no message.
    EXPECT_EQ(v.message.empty(), c.status == 0);
}

INSTANTIATE_TEST_SUITE_P(table, request_guard, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<guard_case> &param) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // each name must be unique within the table.
                             return std::string(param.param.name);
                         });

} // namespace
