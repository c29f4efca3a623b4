// The checks every request to the inspector passes before a handler sees
// it, as local servers that hold data make them:
//   Host      127.0.0.1:PORT or localhost:PORT, else 421 (DNS rebinding)
//   method    GET or HEAD; POST only to /api/ paths, else 405
//   token     /api/ paths carry the server's token in X-Inspector-Token,
//             else 403 (the page's own files need none: the page reads
//             the token from its URL's fragment, which is never sent)
//   POST      Origin http://127.0.0.1:PORT or http://localhost:PORT,
//             else 403; Content-Type application/json, else 415 (a form
//             can send neither)
// A pure function of the request's facts, so that a table tests it and a
// fuzzer runs it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sramctl::inspector {

inline constexpr const char *token_header = "X-Inspector-Token";

struct request_facts {
    std::string_view method;
    std::string_view path;
    std::optional<std::string_view> host;
    std::optional<std::string_view> origin;
    std::optional<std::string_view> token;
    std::optional<std::string_view> content_type;
};

struct guard_settings {
    uint16_t port;
    std::string token;
};

// status 0: the request may go on; else the status and why.
struct verdict {
    int status;
    std::string message;
};

verdict guard_request(const request_facts &request, const guard_settings &settings);

// Whether the path is one of the API's, which carry the token.
bool is_api_path(std::string_view path);

} // namespace sramctl::inspector
