// Block writes: vem_sram_write, its passes over the banks, and the engine
// block_write, which writes one range of one bank. A mirrored range is
// written as its pieces: the lead edge double-word (read from the device,
// the byte merged into both copies, written back), the word run in
// transfers of at most 16 MiB of device bytes (the staging buffer's
// size), and the tail edge likewise. While the shadow is loaded the
// run's double-words (the plain layout's bytes) are put together in it and
// the device takes them from there; a write that fails is followed by a
// read of its range into the shadow (link.h), so that the shadow holds
// what the device holds.
#include <algorithm>
#include <cstring>

#include "core/address_map.h"
#include "core/library_lock.h"
#include "core/range.h"
#include "core/state.h"
#include "link/link.h"
#include "transfer/block_transfer.h"
#include "transfer/mirror_codec.h"
#include "transfer/pieces.h"

namespace razaziz {

namespace {

// Reads an edge double-word from the device (never from the shadow), merges
// the byte into both copies of its half and writes it back.
bool write_edge(uint32_t device_offset, uint32_t odd, uint8_t value, uint8_t (&edge)[dword_bytes]) {
    if (!device_read(device_offset, edge, dword_bytes))
        return false;
    merge_byte(edge, odd, value);
    return device_write(device_offset, edge, dword_bytes);
}

// The run's double-words are encoded where the device takes them from:
// into the shadow itself while it is loaded, so that keeping the shadow
// costs no pass of its own, else into staging.
bool write_words(uint32_t at, const uint8_t *src, uint32_t n) {
    if (writes_through_shadow()) {
        changing_shadow();
        encode_words(src, state.shadow + at, n);
        return write_from_shadow(at, dword_bytes * n);
    }
    uint8_t *stage = staging_for(at);
    encode_words(src, stage, n);
    return device_write(at, stage, dword_bytes * n);
}

// The run in one transfer: encoded straight into a device that holds its
// bytes in memory (no staging, no spans), else span by span.
bool write_run(const pieces &p, const uint8_t *src) {
    if (!writes_through_shadow() && device_in_memory())
        return device_write_encoded(p.run_offset(), src, p.words, encode_words);
    for (uint32_t done = 0; done < p.words;) {
        const uint32_t n = std::min(span_dwords, p.words - done);
        if (!write_words(p.run_offset() + dword_bytes * done, src + 2 * done, n))
            return false;
        done += n;
    }
    return true;
}

// Reads back the length bytes a pass wrote from first on, into staging,
// and compares them with the shadow, which holds them as written. A span
// that differs goes into the shadow as the device returned it.
bool verify_against_shadow(uint32_t first, uint32_t length) {
    for (uint32_t done = 0; done < length;) {
        const uint32_t n = std::min(scratch_size, length - done);
        const uint32_t at = first + done;
        uint8_t *stage = staging_for(at);
        if (!device_read(at, stage, n))
            return false;
        if (std::memcmp(stage, state.shadow + at, n) != 0) {
            shadow_put(at, n, stage);
            return false;
        }
        done += n;
    }
    return true;
}

// True when the range's double-words begin to end - 1, read back at dwords,
// hold what the pass wrote: each edge as merged, the run's words in both
// copies.
bool span_holds(const pieces &p, const uint8_t *dwords, uint32_t begin, uint32_t end,
                const uint8_t *src, const uint8_t *lead, const uint8_t *tail) {
    for (uint32_t d = begin; d < end;) {
        const uint8_t *got = dwords + dword_bytes * (d - begin);
        if (p.lead && d == 0) {
            if (std::memcmp(got, lead, dword_bytes) != 0)
                return false;
            ++d;
        } else if (p.tail && d == p.dwords - 1) {
            return std::memcmp(got, tail, dword_bytes) == 0;
        } else {
            const uint32_t run_end = std::min(end, p.run_source() + p.words);
            const uint32_t word = d - p.run_source();
            if (!holds_words(got, src + p.run_source() + 2 * word, run_end - d))
                return false;
            d = run_end;
        }
    }
    return true;
}

// Reads back every double-word the pass wrote and compares both copies.
bool verify_mirrored(const pieces &p, const uint8_t *src, const uint8_t *lead,
                     const uint8_t *tail) {
    if (writes_through_shadow())
        return verify_against_shadow(p.first, dword_bytes * p.dwords);
    return for_each_span(p, [&](uint32_t begin, uint32_t end, uint32_t at) {
        uint8_t *stage = staging_for(at);
        return read_back(at, stage, dword_bytes * (end - begin)) &&
               span_holds(p, stage, begin, end, src, lead, tail);
    });
}

uint32_t mirrored_write(uint32_t offset, const uint8_t *src, uint32_t length) {
    const pieces p = split_range(offset, length);
    uint8_t lead[dword_bytes] = {};
    uint8_t tail[dword_bytes] = {};
    if (p.lead && !write_edge(p.first, 1, src[0], lead))
        return 0;
    if (!write_run(p, src + p.run_source()))
        return 0;
    if (p.tail && !write_edge(p.tail_offset(), 0, src[length - 1], tail))
        return 0;
    if (state.mode.verifies && state.mode.compares_copies && !verify_mirrored(p, src, lead, tail))
        return 0;
    return length;
}

bool verify_plain(uint32_t offset, const uint8_t *src, uint32_t length) {
    if (writes_through_shadow())
        return verify_against_shadow(offset, length);
    for (uint32_t done = 0; done < length;) {
        const uint32_t n = std::min(scratch_size, length - done);
        uint8_t *stage = staging_for(offset + done);
        if (!read_back(offset + done, stage, n) || std::memcmp(stage, src + done, n) != 0)
            return false;
        done += n;
    }
    return true;
}

// Through the shadow while it is loaded, as a mirrored run; else straight
// from the caller's bytes.
bool write_plain_bytes(uint32_t offset, const uint8_t *src, uint32_t length) {
    if (!writes_through_shadow())
        return device_write(offset, src, length);
    shadow_put(offset, length, src);
    return write_from_shadow(offset, length);
}

uint32_t plain_write(uint32_t offset, const uint8_t *src, uint32_t length) {
    if (!write_plain_bytes(offset, src, length))
        return 0;
    if (state.mode.verifies && !verify_plain(offset, src, length))
        return 0;
    return length;
}

} // namespace

uint32_t block_write(uint32_t offset, const uint8_t *src, uint32_t length) {
    if (length == 0)
        return 0;
    switch (state.mode.layout) {
    case RAZAZIZ_LAYOUT_PLAIN:
        return plain_write(offset, src, length);
    case RAZAZIZ_LAYOUT_MIRRORED:
    case RAZAZIZ_LAYOUT_DUAL:
        return mirrored_write(offset, src, length);
    }
    return 0;
}

uint32_t write_banks(uint32_t offset, const uint8_t *src, uint32_t length) {
    bool complete = block_write(offset, src, length) == length;
    if (razaziz_bank_count(state.mode.layout) == 2)
        complete = block_write(bank_b(offset), src, length) == length && complete;
    return complete ? length : 0;
}

} // namespace razaziz

using namespace razaziz;

extern "C" int32_t RAZAZIZ_CALL vem_sram_write(uint32_t offset, const void *buffer,
                                               uint32_t length) {
    return with_library_lock_on(buffer, length, [&]() -> int32_t {
        if (range_exceeded(offset, length))
            return 0;
        return static_cast<int32_t>(
            write_banks(offset, static_cast<const uint8_t *>(buffer), length));
    });
}
