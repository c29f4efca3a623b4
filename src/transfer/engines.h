// The transfer engines. Each moves one range or value of one bank in the
// current layout; callers hold the library lock and have applied their
// range test, so every device offset an engine reaches lies on the device.
#pragma once

#include <cstdint>

namespace razaziz {

// Block engines: the length on success, 0 on failure (and for length 0).
uint32_t block_read(uint32_t offset, uint8_t *dst, uint32_t length);
uint32_t block_write(uint32_t offset, const uint8_t *src, uint32_t length);

struct scalar {
    uint32_t value;
    bool failed;
};

scalar read_byte_at(uint32_t offset);
scalar read_word_at(uint32_t offset);
scalar read_dword_at(uint32_t offset);

// True when the write failed.
bool write_byte_at(uint32_t offset, uint32_t value);
bool write_word_at(uint32_t offset, uint32_t value);
bool write_dword_at(uint32_t offset, uint32_t value);

} // namespace razaziz
