// The --mode argument: names joined by commas, or the mode byte as a number,
// and the names sramctl gives the layouts in its output.
#pragma once

#include <cstdint>
#include <string>

namespace sramctl {

enum class layout { plain, mirror, dual };

// "mirror,direct", "dual", "0x45", ... into the mode byte of vem_sram_access.
uint8_t parse_mode(const std::string &text);

// The layout a mode byte selects, as vem_sram_access chooses it.
layout layout_of(uint8_t mode);

// "plain", "mirror" or "dual".
const char *layout_name(layout l);

} // namespace sramctl
