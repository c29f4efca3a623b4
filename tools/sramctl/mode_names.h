// The --mode argument: names joined by commas, or the mode byte as a number,
// and the names sramctl gives the layouts in its output. Which layout a mode
// byte chooses is the library's rule, razaziz_layout_of.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "razaziz_layout.h"

namespace sramctl {

// "mirror,direct", "dual", "0x45", ... into the mode byte of vem_sram_access.
uint8_t parse_mode(const std::string &text);

// The names --mode takes: "plain", "mirror", ...
std::vector<std::string> mode_words();

// The names that cannot stand beside word in one --mode, as parse_mode
// refuses them: plain and the names of another layout's bits.
std::vector<std::string> mode_words_excluded_by(const std::string &word);

// Whether reads in mode compare the two copies of a mirrored word: a
// mirrored layout without SRAM_MODE_NOCHECK.
bool compares_copies(uint8_t mode);

// "plain", "mirror" or "dual".
const char *layout_name(razaziz_layout l);

} // namespace sramctl
