// The mode byte of vem_sram_access, decoded once when the library is
// configured: the layout every engine switches on, and the flags that
// change how it reads and writes. Nothing else in the library looks at the
// mode bits.
#pragma once

#include <cstdint>

#include "razaziz_layout.h"

namespace razaziz {

struct access_mode {
    razaziz_layout layout;
    bool reads_device;    // SRAM_MODE_DIRECT: reads go to the device, not the shadow
    bool verifies;        // SRAM_MODE_VERIFY: writes are read back and compared
    bool compares_copies; // mirrored reads compare copy 1 with copy 2 (no SRAM_MODE_NOCHECK)
    bool releases;        // SRAM_MODE_RELEASE: configure, then release
};

// The low 8 bits of a vem_sram_access argument. SRAM_MODE_DUAL selects the
// dual-bank layout, which is mirrored in each bank; bits 4 and 5 mean
// nothing.
access_mode decode_mode(uint32_t argument);

} // namespace razaziz
