// What a request asks, taken from its query and its JSON body. Whatever it
// holds, a request either yields these or a request_error (400) whose
// message names the parameter and what it may be; nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sramctl::inspector {

// An error told to the client as a JSON document with this HTTP status.
class request_error : public std::runtime_error {
  public:
    request_error(int status, const std::string &message)
        : std::runtime_error(message), status_(status) {}
    int status() const { return status_; }

  private:
    int status_;
};

inline constexpr int bad_request = 400;

// The most bytes one hex window holds, so that no answer grows with the device.
inline constexpr uint32_t window_limit = 64 * 1024;

struct window {
    uint32_t offset;
    uint32_t length;
};

// offset and length (numbers as sramctl takes them; length at most
// window_limit, default window_limit) of a view of view_size bytes; a
// window that passes the end is cut there.
window parse_window(std::optional<std::string_view> offset, std::optional<std::string_view> length,
                    uint32_t view_size);

// A number from 0 up; request_error when absent.
uint32_t parse_offset(std::string_view name, std::optional<std::string_view> text);

// A whole number from 1 to limit, or fallback when absent.
uint32_t parse_count(std::string_view name, std::optional<std::string_view> text, uint32_t limit,
                     uint32_t fallback);

// The body of a repair: {"scan_id": N}, N the scan the page showed.
uint64_t parse_repair_body(std::string_view body);

} // namespace sramctl::inspector
