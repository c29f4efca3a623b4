/*
 * Turns the word list of each layout in a check document into counts per equal stretch of the
 * device, kept in a map so that only buckets with damage exist and they come out in ascending
 * order.
 */
#include "damage_map.h"

#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "razaziz_layout.h"

namespace sramctl::inspector {

namespace {

razaziz_layout layout_named(const std::string &name) {
    return name == "dual" ? RAZAZIZ_LAYOUT_DUAL : RAZAZIZ_LAYOUT_MIRRORED;
}

struct bucket {
    uint32_t count = 0;
    uint32_t first = UINT32_MAX;
};

} // namespace

json_object damage_map(const nlohmann::ordered_json &check, uint32_t device_size,
                       uint32_t buckets) {
    // Rounded up so that each index stays below buckets, which must not be 0: 1000 bytes in 300
    // buckets gives 1299 / 300 = 4 bytes each, so indexes 0 to 249.
    const uint32_t bucket_bytes = (device_size + buckets - 1) / buckets;
    std::map<uint32_t, bucket> found;
    for (const auto &report : check.at("layouts")) {
        const razaziz_layout layout = layout_named(report.at("layout").get<std::string>());
        for (const auto &word : report.at("words")) {
            const auto offset = word.at("offset").get<uint32_t>();
            for (unsigned bank = 0; bank < razaziz_bank_count(layout); ++bank) {
                const uint32_t at =
                    razaziz_mirrored_dword(razaziz_bank_offset(device_size, offset, bank));
                bucket &b = found[at / bucket_bytes];
                // A word listed under two layouts is counted for both.
                ++b.count;
                b.first = std::min(b.first, at);
            }
        }
    }
    json_list list;
    for (const auto &[index, b] : found)
        list.push(json_object().add("index", index).add("count", b.count).add("first", b.first));
    return json_object()
        .add("device_size", device_size)
        .add("bucket_bytes", bucket_bytes)
        .add("buckets", list);
}

} // namespace sramctl::inspector
