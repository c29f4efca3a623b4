// What the inspector shows and does: the device (device_view), the
// documents of each /api/ path, built by the functions the commands print
// with --json, and the repair. Every call that reaches the library runs
// under one lock: the library holds one state, one device and one mode.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "device_view.h"
#include "json_text.h"
#include "razaziz_layout.h"
#include "razaziz_record.h"
#include "request_input.h"

namespace sramctl::inspector {

struct serve_options {
    std::optional<uint16_t> port;
    bool allow_repair = false;
    std::optional<std::string> compare;
    std::vector<razaziz_record_area> records;
};

inline constexpr int forbidden = 403;
inline constexpr int not_found = 404;
inline constexpr int stale_scan = 409;

class session {
  public:
    // Selects the device and checks the record areas: bad_input, no_device.
    session(const context &ctx, serve_options options);
    ~session();

    // /api/session: the device, what the server allows, the scan id.
    json_object overview();
    json_object info();
    // The device looked at again first (device_view::refresh); check's
    // fields and the scan id.
    json_object check();
    // The regions and the last check's damage, bucketed.
    json_object map(std::optional<std::string_view> buckets);
    json_object hex(std::optional<std::string_view> view, std::optional<std::string_view> offset,
                    std::optional<std::string_view> length);
    json_object log();
    json_object record(std::optional<std::string_view> offset,
                       std::optional<std::string_view> size);
    // compare's document, as JSON text.
    std::string compare();
    // check --repair's fields, the scan id after it; request_error 403 on a
    // server without --allow-repair or on a layout it cannot mend, 409 when
    // the device changed since the scan the page showed.
    json_object repair(uint64_t scan_id);

    // For a live view: the device looked at again at most every refresh_interval
    // (however many views ask); the scan id and the ranges that changed
    // since the scan id seen. A held device tells nothing new.
    json_object live(uint64_t seen);

    uint32_t device_size() const { return view_.size(); }
    // Bytes of the raw device for the dump.
    void read_raw(uint32_t offset, uint8_t *bytes, uint32_t length);

  private:
    struct cached_check;
    // check's document of the device as it is now, made again only once
    // the device changed; under the lock.
    const cached_check &current_check();
    void refresh();

    std::mutex device_;
    context ctx_;
    serve_options options_;
    device_view view_;
    std::unique_ptr<cached_check> check_;
    std::chrono::steady_clock::time_point refreshed_{};
    std::vector<byte_range> recent_changes_;
    uint64_t changes_scan_ = 0;
};

} // namespace sramctl::inspector
