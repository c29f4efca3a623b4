// A window of the device as the page's hex view shows it, read through the
// library's plain layout as check reads the device: raw device bytes, or
// the logical bytes of a layout with the copies that hold them side by
// side (copy 1 and copy 2 of each bank of a mirrored layout), so that a
// word whose copies differ shows both values.
#pragma once

#include <cstdint>

#include "json_text.h"
#include "razaziz_layout.h"
#include "request_input.h"

namespace sramctl::inspector {

// {"view": "raw", "offset", "length", "hex"}
json_object raw_window(const window &w);

// {"view": "logical", "layout", "offset", "length", "banks": [{"copy1": hex,
// "copy2": hex}, ...]}; the plain layout has one copy.
json_object logical_window(razaziz_layout layout, uint32_t device_size, const window &w);

} // namespace sramctl::inspector
