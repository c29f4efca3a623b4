// The address map the engines use: how a layout places logical offsets on
// the device. The facts are public, in razaziz_layout.h, so that tools
// reading raw device bytes find what the library reads; this adds the
// library's view of the banks of the device now open.
#pragma once

#include <cstdint>

#include "core/state.h"
#include "razaziz_layout.h"

namespace razaziz {

inline constexpr uint32_t dword_bytes = RAZAZIZ_DWORD_BYTES; // one mirrored word on the device

// The engine offset of bank B for a logical offset.
inline uint32_t bank_b(uint32_t offset) {
    return razaziz_bank_offset(state.device_size, offset, 1);
}

} // namespace razaziz
