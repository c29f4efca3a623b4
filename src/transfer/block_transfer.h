// The block engines and their passes over the banks, which the exported
// block functions and the reserved regions share. Callers hold the library
// lock and have applied their range test, so every device offset an engine
// reaches lies on the device.
#pragma once

#include <cstdint>

namespace razaziz {

// One range of one bank in the current layout: the length on success, 0 on
// failure (and for length 0).
uint32_t block_read(uint32_t offset, uint8_t *dst, uint32_t length);
uint32_t block_write(uint32_t offset, const uint8_t *src, uint32_t length);

// Every bank of the layout at the same logical offset. A read lays bank B's
// bytes over bank A's without comparing them, and bank B's pass decides the
// result; a write stores every bank whatever an earlier pass returned, and
// returns the length only when every pass succeeded.
uint32_t read_banks(uint32_t offset, uint8_t *dst, uint32_t length);
uint32_t write_banks(uint32_t offset, const uint8_t *src, uint32_t length);

} // namespace razaziz
