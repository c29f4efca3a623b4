// Copies between a caller's bytes and a mapped device, made of whole
// aligned 32-bit words, each one volatile load or store: a memory resource
// may answer nothing but word accesses, and the compiler must neither
// merge, split, repeat nor drop them.
#pragma once

#include <cstdint>

namespace razaziz::file_device {

void read_words(const volatile uint32_t *words, uint32_t offset, uint8_t *dst, uint32_t length);

// A word that the range covers only in part is read first and stored with
// its other bytes as they were.
void write_words(volatile uint32_t *words, uint32_t offset, const uint8_t *src, uint32_t length);

} // namespace razaziz::file_device
