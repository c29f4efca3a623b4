// Transfers over the banks of the layout: one pass, or in the dual-bank
// layout a pass at the engine offset of bank A and one at that of bank B.
#pragma once

#include <cstdint>

#include "transfer/engines.h"

namespace razaziz {

// Reads both banks into the same buffer without comparing them; bank B's
// pass decides the result, so the buffer holds bank B's bytes.
uint32_t read_banks(uint32_t offset, uint8_t *dst, uint32_t length);
// Writes both banks whatever bank A's pass returned; the length only when
// every pass succeeded.
uint32_t write_banks(uint32_t offset, const uint8_t *src, uint32_t length);

using scalar_reader = scalar (*)(uint32_t offset);
using scalar_writer = bool (*)(uint32_t offset, uint32_t value);

// Bank A first: a failure there ends the call. The two values must agree
// at the width, also without the comparison of copies.
scalar read_value_banks(uint32_t offset, uint32_t width, scalar_reader engine);
// Bank B is written only after bank A succeeded. True when a pass failed.
bool write_value_banks(uint32_t offset, uint32_t value, scalar_writer engine);

} // namespace razaziz
