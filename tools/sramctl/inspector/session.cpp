/*
 * Builds the documents behind the /api/ paths and carries out the repair. Methods that reach the
 * library hold device_ while they do, which also covers the cached check and the last changes. The
 * scan id ties these together: refresh looks at the device again, current_check rebuilds its
 * document when the id differs from the cached one, live reports a new id to its caller, and
 * repair goes ahead only for the id of the cached check.
 */
#include "session.h"

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "commands/documents.h"
#include "commands/regions.h"
#include "compare.h"
#include "damage_map.h"
#include "device_regions.h"
#include "errors.h"
#include "hex_window.h"
#include "library_calls.h"
#include "mode_names.h"
#include "numbers.h"
#include "razaziz.h"

namespace sramctl::inspector {

namespace {

// A live view sees changes this soon however many views ask.
constexpr std::chrono::milliseconds refresh_interval{200};
constexpr uint32_t default_buckets = 1024;

// Reads that leave the device as it is and keep no shadow of it in the
// library: a shadow would go stale when another process changes the file.
uint8_t looking_mode(uint8_t mode) {
    return mode | SRAM_MODE_DIRECT;
}

// Makes a path fit for pasting into a shell. Words made of the listed characters stay bare; others
// go in single quotes, with each inner quote closed, escaped and reopened: it's becomes 'it'\''s',
// and an empty word becomes ''.
std::string shell_word(const std::string &word) {
    if (!word.empty() &&
        word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                               "0123456789_-./:=+,") == std::string::npos)
        return word;
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A range becomes a pair of first byte and size, not first and last: 4 bytes from 16 give [16,4].
json_list ranges_json(const std::vector<byte_range> &ranges) {
    json_list list;
    for (const byte_range &r : ranges)
        list.push(json_list().push(r.first).push(r.size));
    return list;
}

} // namespace

// One check in two forms, the document that check answers with and the parsed one that damage_map
// reads, with the scan they belong to.
struct session::cached_check {
    uint64_t scan_id;
    json_object document;
    nlohmann::ordered_json parsed;
};

// options_ is declared before view_, so allow_repair is read from the member already filled and
// not from the moved-from argument.
session::session(const context &ctx, serve_options options)
    : ctx_(ctx), options_(std::move(options)), view_(ctx.device, options_.allow_repair) {
    const region store = find_region(region_kind::store, looking_mode(ctx_.mode));
    for (const razaziz_record_area &area : options_.records)
        require_inside(store, area.offset, area.size);
}

// Defaulted here because unique_ptr needs the complete cached_check to delete it.
session::~session() = default;

json_object session::overview() {
    std::lock_guard<std::mutex> lock(device_);
    const named_file file = requested_file(ctx_.device);
    const razaziz_layout layout = razaziz_layout_of(ctx_.mode);
    json_list records;
    for (const razaziz_record_area &r : options_.records)
        records.push(json_object().add("offset", r.offset).add("size", r.size));
    json_object overview;
    overview.add("device", device_description())
        .add("file", file.path)
        .add("layout", layout_name(layout))
        .add("mode", ctx_.mode)
        .add("device_size", view_.size())
        .add("held", view_.held())
        .add("allow_repair", options_.allow_repair)
        .add("repairs_layout", layout == RAZAZIZ_LAYOUT_DUAL && ctx_.mode_given)
        .add("repair_command", fmt::format("sramctl {} {} --mode {} check --repair",
                                           file.device_file ? "--device" : "--image",
                                           shell_word(file.path), layout_name(layout)))
        .add("live", !view_.held())
        .add("records", records)
        .add("scan_id", view_.scan_id());
    if (options_.compare)
        overview.add("compare", *options_.compare);
    else
        overview.add_null("compare");
    return overview;
}

json_object session::info() {
    std::lock_guard<std::mutex> lock(device_);
    return info_document(ctx_.mode);
}

// The caller holds device_. The time is noted even when nothing changed, as live counts its
// interval from it. The ranges are stored with the id they led to, so that live does not tell them
// for another scan.
void session::refresh() {
    device_view::refreshed r = view_.refresh();
    refreshed_ = std::chrono::steady_clock::now();
    if (r.changed) {
        recent_changes_ = std::move(r.ranges);
        changes_scan_ = view_.scan_id();
    }
}

// The caller holds device_ for as long as it uses the reference, since the next rebuild destroys
// what it refers to.
const session::cached_check &session::current_check() {
    if (!check_ || check_->scan_id != view_.scan_id()) {
        progress quiet("serve", false);
        json_object document = check_document(razaziz_layout_of(ctx_.mode), false, quiet).document;
        nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(document.text());
        // Replaced only after the check and the parsing succeeded: if either throws, the old entry
        // keeps its old id and the next call tries again.
        check_ = std::make_unique<cached_check>(
            cached_check{view_.scan_id(), std::move(document), std::move(parsed)});
    }
    return *check_;
}

json_object session::check() {
    std::lock_guard<std::mutex> lock(device_);
    refresh();
    const cached_check &c = current_check();
    return json_object().add_fields(c.document).add("scan_id", c.scan_id);
}

json_object session::map(std::optional<std::string_view> buckets) {
    const uint32_t count = parse_count("buckets", buckets, bucket_limit, default_buckets);
    std::lock_guard<std::mutex> lock(device_);
    // No refresh here: the map belongs to the scan last seen, and its scan_id says which.
    const cached_check &c = current_check();
    return json_object()
        .add("layout", layout_name(razaziz_layout_of(ctx_.mode)))
        .add("regions", regions_json(device_regions(razaziz_layout_of(ctx_.mode), view_.size(),
                                                    options_.records)))
        .add("damage", damage_map(c.parsed, view_.size(), count))
        .add("scan_id", c.scan_id);
}

json_object session::hex(std::optional<std::string_view> view,
                         std::optional<std::string_view> offset,
                         std::optional<std::string_view> length) {
    const razaziz_layout layout = razaziz_layout_of(ctx_.mode);
    // An absent view means logical. Offsets count within the chosen view, so its size must be
    // known before the window is parsed.
    const bool raw = view && *view == "raw";
    if (view && !raw && *view != "logical")
        throw request_error(bad_request, "view: give raw or logical");
    const uint32_t size = raw ? view_.size() : razaziz_logical_size(layout, view_.size());
    const window w = parse_window(offset, length, size);
    std::lock_guard<std::mutex> lock(device_);
    return raw ? raw_window(w) : logical_window(layout, view_.size(), w);
}

json_object session::log() {
    std::lock_guard<std::mutex> lock(device_);
    return log_document(looking_mode(ctx_.mode));
}

json_object session::record(std::optional<std::string_view> offset,
                            std::optional<std::string_view> size) {
    const razaziz_record_area area{parse_offset("offset", offset), parse_offset("size", size)};
    std::lock_guard<std::mutex> lock(device_);
    return record_show_document(looking_mode(ctx_.mode), area).document;
}

std::string session::compare() {
    if (!options_.compare)
        throw request_error(not_found, "the server compares with no image: start it with "
                                       "--compare OTHER");
    std::lock_guard<std::mutex> lock(device_);
    return compare_document(*options_.compare, view_.size(), looking_mode(ctx_.mode),
                            options_.records);
}

json_object session::repair(uint64_t scan_id) {
    if (!options_.allow_repair)
        throw request_error(forbidden, "the server is read-only: start it with --allow-repair "
                                       "to repair");
    if (razaziz_layout_of(ctx_.mode) != RAZAZIZ_LAYOUT_DUAL || !ctx_.mode_given)
        throw request_error(forbidden, "only the dual-bank layout is repaired (--mode dual): "
                                       "there one bank can vouch for a word");
    std::lock_guard<std::mutex> lock(device_);
    // The lock is held from this test to the end of the repair, so no other request moves the scan
    // in between. A page showing scan 5 while the view is at 6 gets a 409, as does a repair before
    // a check was cached.
    if (!check_ || scan_id != view_.scan_id() || check_->scan_id != scan_id)
        throw request_error(stale_scan,
                            fmt::format("scan {} is not the device as it is now (scan {}): "
                                        "look again before repairing",
                                        scan_id, view_.scan_id()));
    progress quiet("serve", false);
    const check_outcome outcome = check_document(RAZAZIZ_LAYOUT_DUAL, true, quiet);
    view_.changed();
    return json_object().add_fields(outcome.document).add("scan_id", view_.scan_id());
}

json_object session::live(uint64_t seen) {
    std::lock_guard<std::mutex> lock(device_);
    // Four streams asking every 100 ms make about 40 calls a second, yet they cause at most about
    // 5 looks at the device. A refresh by check restarts the interval too.
    if (std::chrono::steady_clock::now() - refreshed_ >= refresh_interval)
        refresh();
    // The ranges are given only when the id is new to the caller and they belong to the current
    // scan. Otherwise the list is empty, so a new id may come without ranges.
    const bool news = view_.scan_id() != seen;
    return json_object()
        .add("scan_id", view_.scan_id())
        .add("changes",
             news && changes_scan_ == view_.scan_id() ? ranges_json(recent_changes_) : json_list());
}

void session::read_raw(uint32_t offset, uint8_t *bytes, uint32_t length) {
    std::lock_guard<std::mutex> lock(device_);
    // The mode is set again for each piece, as another request may have used the library in its
    // own mode since the last one.
    open_store(raw_mode);
    const int32_t result = vem_sram_read(offset, bytes, length);
    if (!whole(result, length))
        throw call_failed("vem_sram_read", result);
}

} // namespace sramctl::inspector
