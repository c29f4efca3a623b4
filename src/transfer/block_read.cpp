// Block reads: vem_sram_read, its passes over the banks, and the engine
// block_read, which reads one range of one bank from the device or the
// shadow. A mirrored range is fetched in one transfer, every double-word it
// touches, both copies included; pieces are compared before they are placed.
#include "core/address_map.h"
#include "core/library_lock.h"
#include "core/range.h"
#include "core/state.h"
#include "link/link.h"
#include "transfer/block_transfer.h"
#include "transfer/piece_decode.h"
#include "transfer/pieces.h"

namespace razaziz {

namespace {

// The decoders of a one-pass read, by decode_words: the kernel in use,
// streaming where the range is large.
size_t decode_checking(const uint8_t *dwords, uint8_t *dst, size_t n) {
    return decode_words(dwords, dst, n, true);
}

size_t decode_trusting(const uint8_t *dwords, uint8_t *dst, size_t n) {
    return decode_words(dwords, dst, n, false);
}

bool place_edge(uint32_t device_offset, uint32_t odd, uint8_t *dst, bool check) {
    uint8_t edge[dword_bytes];
    return device_read(device_offset, edge, dword_bytes) && place_byte(edge, odd, dst, check);
}

// From a device that holds its bytes in memory, in one pass: each edge
// double-word read on its own, the word run decoded straight out of the
// device into dst. In device order, so that the pieces before a difference
// are placed and none after it.
bool mirrored_passed_read(const pieces &p, uint8_t *dst, bool check) {
    if (p.lead && !place_edge(p.first, 1, dst, check))
        return false;
    if (p.words != 0 && !device_read_decoded(p.run_offset(), dst + p.run_source(), p.words,
                                             check ? decode_checking : decode_trusting))
        return false;
    return !p.tail || place_edge(p.tail_offset(), 0, dst + p.run_source() + 2 * p.words, check);
}

// From the device: in one pass where it holds its bytes in memory, else in
// spans that scratch can stage.
uint32_t mirrored_device_read(const pieces &p, uint8_t *dst, uint32_t length, bool check) {
    if (device_in_memory())
        return mirrored_passed_read(p, dst, check) ? length : 0;
    const bool placed = for_each_span(p, [&](uint32_t begin, uint32_t end, uint32_t at) {
        const uint8_t *dwords =
            fetch_view<source::device>(at, dword_bytes * (end - begin), staging_for(at));
        return dwords != nullptr &&
               decode_pieces(p.span(begin, end), dwords, dst + p.source_of(begin), check);
    });
    return placed ? length : 0;
}

} // namespace

uint32_t mirrored_shadow_pieces(uint32_t offset, uint8_t *dst, uint32_t length) {
    const pieces p = split_range(offset, length);
    return decode_pieces(p, state.shadow + p.first, dst, state.mode.compares_copies) ? length : 0;
}

uint32_t block_read(uint32_t offset, uint8_t *dst, uint32_t length) {
    if (length == 0)
        return 0;
    switch (state.mode.layout) {
    case RAZAZIZ_LAYOUT_PLAIN:
        return plain_read(offset, dst, length);
    case RAZAZIZ_LAYOUT_MIRRORED:
    case RAZAZIZ_LAYOUT_DUAL:
        if (reads_from_shadow())
            return mirrored_shadow_read(offset, dst, length);
        return mirrored_device_read(split_range(offset, length), dst, length,
                                    state.mode.compares_copies);
    }
    return 0;
}

uint32_t dual_shadow_passes(uint32_t offset, uint8_t *dst, uint32_t length) {
    mirrored_shadow_read(offset, dst, length);
    return mirrored_shadow_read(bank_b(offset), dst, length);
}

uint32_t banks_from_device(uint32_t offset, uint8_t *dst, uint32_t length) {
    if (razaziz_bank_count(state.mode.layout) == 1)
        return block_read(offset, dst, length);
    block_read(offset, dst, length);
    return block_read(bank_b(offset), dst, length);
}

} // namespace razaziz

using namespace razaziz;

extern "C" int32_t RAZAZIZ_CALL vem_sram_read(uint32_t offset, void *buffer, uint32_t length) {
    return with_shadow_or_lock_on(buffer, length, [&](route where) -> int32_t {
        if (range_exceeded(offset, length) || length == 0)
            return 0;
        return static_cast<int32_t>(
            routed_read(where, offset, static_cast<uint8_t *>(buffer), length));
    });
}
