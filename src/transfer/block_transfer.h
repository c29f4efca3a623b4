// The block engines and their passes over the banks, which the exported
// block functions and the reserved regions share. Callers hold the library
// lock and have applied their range test, so every device offset an engine
// reaches lies on the device.
#pragma once

#include <cstdint>

#include "core/address_map.h"
#include "core/state.h"
#include "link/link.h"
#include "razaziz_layout.h"
#include "transfer/piece_decode.h"
#include "transfer/pieces.h"

namespace razaziz {

// One range of one bank in the current layout: the length on success, 0 on
// failure (and for length 0).
uint32_t block_read(uint32_t offset, uint8_t *dst, uint32_t length);
uint32_t block_write(uint32_t offset, const uint8_t *src, uint32_t length);

// A mirrored range of length >= 1 of one bank, from the shadow, which
// holds its double-words in order: one decoding, no staging, no spans.
uint32_t mirrored_shadow_pieces(uint32_t offset, uint8_t *dst, uint32_t length);

// The same, inline for a range of whole words, the common case: it has no
// lead and no tail byte, and its decoding is one call of the kernel. A
// range with a byte of a word goes to mirrored_shadow_pieces, out of line,
// so that the caller keeps few registers across its calls.
[[gnu::always_inline]] inline uint32_t mirrored_shadow_read(uint32_t offset, uint8_t *dst,
                                                            uint32_t length) {
    if (((offset | length) & 1) != 0)
        return mirrored_shadow_pieces(offset, dst, length);
    const uint32_t words = length / 2;
    const uint8_t *dwords = state.shadow + razaziz_mirrored_dword(offset);
    return decode_words(dwords, dst, words, state.mode.compares_copies) == words ? length : 0;
}

// The plain layout moves the bytes as they are; a range of length >= 1.
inline uint32_t plain_read(uint32_t offset, uint8_t *dst, uint32_t length) {
    return fetch(offset, dst, length) ? length : 0;
}

// Both banks of the dual-bank layout from the shadow behind a difference in
// bank B: bank A's pass, then bank B's, which places again what it placed
// before and decides the result.
uint32_t dual_shadow_passes(uint32_t offset, uint8_t *dst, uint32_t length);

// Every bank of the layout from the device, bank A first.
uint32_t banks_from_device(uint32_t offset, uint8_t *dst, uint32_t length);

// Every bank of the layout at the same logical offset, by the route, for a
// range of length >= 1. A read lays bank B's bytes over bank A's without
// comparing them, and bank B's pass decides the result; from the shadow a
// clean bank B decides alone, since bank A's pass would change nothing.
// The shadow's routes read the shadow alone, whatever the route is by
// then, as a read without the lock needs. Inline, so that a read from the
// shadow is the caller's copy or decoding and nothing more.
[[gnu::always_inline]] inline uint32_t routed_read(route where, uint32_t offset, uint8_t *dst,
                                                   uint32_t length) {
    switch (where) {
    case route::plain_shadow:
        shadow_get(offset, dst, length);
        return length;
    case route::mirrored_shadow:
        return mirrored_shadow_read(offset, dst, length);
    case route::dual_shadow:
        if (mirrored_shadow_read(bank_b(offset), dst, length) == length)
            return length;
        return dual_shadow_passes(offset, dst, length);
    case route::device:
        return banks_from_device(offset, dst, length);
    }
    __builtin_unreachable(); // every route returns above
}

// The same by the route as it stands, for callers that hold the library
// lock; 0 for length 0.
inline uint32_t read_banks(uint32_t offset, uint8_t *dst, uint32_t length) {
    if (length == 0)
        return 0;
    return routed_read(state.read_route.load(std::memory_order_relaxed), offset, dst, length);
}

// A write stores every bank whatever an earlier pass returned, and returns
// the length only when every pass succeeded.
uint32_t write_banks(uint32_t offset, const uint8_t *src, uint32_t length);

} // namespace razaziz
