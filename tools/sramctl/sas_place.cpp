/*
 * Places the area by counting back from the top: a mirror layout of 65536 logical offsets gives
 * start 63488, size 2048.
 */
#include "sas_place.h"

namespace sramctl {

namespace {

constexpr uint32_t plain_area_bytes = 4096;
constexpr uint32_t mirrored_area_bytes = plain_area_bytes / 2;

} // namespace

sas_place sas_place_of(layout l, uint32_t logical_size) {
    const uint32_t size = l == layout::plain ? plain_area_bytes : mirrored_area_bytes;
    return {logical_size - size, size};
}

} // namespace sramctl
