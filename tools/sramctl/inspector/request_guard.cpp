/*
 * Decides whether a request may be served, answering with a status and a reason, or with pass. The
 * checks run from the address the client used, through method and token, to the two that apply to
 * changes alone; the first that fails gives the answer. It keeps no state, so the port and token
 * come in with each call.
 */
#include "request_guard.h"

#include <algorithm>
#include <cctype>

namespace sramctl::inspector {

namespace {

// Not an HTTP status: it tells the caller to go on.
constexpr int pass = 0;
constexpr int forbidden = 403;
constexpr int not_allowed = 405;
constexpr int unsupported_type = 415;
constexpr int misdirected = 421;

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Every byte compared, so that the time taken tells nothing of the token.
bool same_token(std::string_view given, std::string_view token) {
    if (given.size() != token.size())
        return false;
    unsigned char difference = 0;
    // A differing bit stays set in difference whatever bytes follow.
    for (size_t i = 0; i < token.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ token[i]);
    return difference == 0;
}

// "127.0.0.1:PORT" or "localhost:PORT", after scheme (for an Origin).
bool names_this_server(std::string_view text, std::string_view scheme, uint16_t port) {
    if (text.substr(0, scheme.size()) != scheme)
        return false;
    text.remove_prefix(scheme.size());
    const std::string suffix = ":" + std::to_string(port);
    if (text.size() <= suffix.size() || text.substr(text.size() - suffix.size()) != suffix)
        return false;
    const std::string_view name = text.substr(0, text.size() - suffix.size());
    return name == "127.0.0.1" || equal_ignoring_case(name, "localhost");
}

// "application/json", perhaps with parameters ("; charset=utf-8").
bool is_json_type(std::string_view type) {
    const std::string_view media = type.substr(0, type.find(';'));
    // Drops blanks before the semicolon: "application/json ; charset=utf-8" is compared as
    // "application/json". An empty or blank type gives npos.
    const size_t end = media.find_last_not_of(" \t");
    return end != std::string_view::npos &&
           equal_ignoring_case(media.substr(0, end + 1), "application/json");
}

} // namespace

bool is_api_path(std::string_view path) {
    return path.substr(0, 5) == "/api/";
}

verdict guard_request(const request_facts &request, const guard_settings &settings) {
    // A page whose own name resolves to this machine sends that name as Host and stops here.
    if (!request.host || !names_this_server(*request.host, "", settings.port))
        return {misdirected, "the Host header must be 127.0.0.1:" + std::to_string(settings.port) +
                                 " or localhost:" + std::to_string(settings.port)};
    const bool api = is_api_path(request.path);
    const bool reading = request.method == "GET" || request.method == "HEAD";
    const bool changing = request.method == "POST" && api;
    if (!reading && !changing)
        return {not_allowed, "only GET, and POST to /api/, are served"};
    // Reads under /api/ need the token too; other paths are served without it.
    if (api && (!request.token || !same_token(*request.token, settings.token)))
        return {forbidden, std::string("the request needs the page's token in ") + token_header};
    if (!changing)
        return {pass, ""};
    // Asked of changes only, since browsers commonly leave Origin out of a page's GETs to its own
    // server.
    if (!request.origin || !names_this_server(*request.origin, "http://", settings.port))
        return {forbidden, "a change must come from the inspector's own page (Origin)"};
    // A plain HTML form cannot send this type, and a script from another origin needs a preflight
    // for it.
    if (!request.content_type || !is_json_type(*request.content_type))
        return {unsupported_type, "a change takes a JSON body (Content-Type: application/json)"};
    return {pass, ""};
}

} // namespace sramctl::inspector
