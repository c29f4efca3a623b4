/*
 * Splits a mode argument into a layout and four flags.
 */
#include "core/access_mode.h"

namespace razaziz {

access_mode decode_mode(uint32_t argument) {
    // The cast drops higher bits, so 0x100 decodes as 0.
    const auto mode = static_cast<uint8_t>(argument);
    return access_mode{razaziz_layout_of(mode), (mode & SRAM_MODE_DIRECT) != 0,
                       (mode & SRAM_MODE_VERIFY) != 0, (mode & SRAM_MODE_NOCHECK) == 0,
                       (mode & SRAM_MODE_RELEASE) != 0};
}

} // namespace razaziz
