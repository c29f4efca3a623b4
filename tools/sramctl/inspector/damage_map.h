// The damaged words of a check, bucketed over the device for the page's
// map: the page never asks for data of every word of a large device. A
// word counts in the bucket of each device double-word that holds its
// copies (one per bank).
#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "json_text.h"

namespace sramctl::inspector {

inline constexpr uint32_t bucket_limit = 4096;

// {"device_size", "bucket_bytes", "buckets": [{"index", "count", "first"},
// ...]} for the buckets that hold any, first being the device offset of the
// first double-word counted there; check is check's document.
json_object damage_map(const nlohmann::ordered_json &check, uint32_t device_size, uint32_t buckets);

} // namespace sramctl::inspector
