// Scalar reads: vem_sram_readbyte, vem_sram_readword, vem_sram_readdword
// and their engines, one fetch of 4, 5 or 8 bytes per value, from the
// device or the shadow.
//
//   export          layout    fetched at          bytes  value (copy 2)
//   readbyte        plain     offset & ~3         4      byte k = offset & 3
//                   mirrored  2·(offset & ~1)     4      byte 0 / 1 (2 / 3)
//   readword        plain     offset & ~3         4, 5 when k = 3
//                   mirrored  2·(offset & ~1)     8      even: bytes 0-1 (2-3)
//                                                        odd: 1 and 4 (3 and 6)
//   readdword       plain     offset              4      bytes 0-3
//                   mirrored  2·offset, even only 8      0-1, 4-5 (2-3, 6-7)
//
// In the mirrored layouts byte and word reads refuse device offsets at or
// above guard_limit (the SAS area once it is registered). No fetch passes
// the end of the device. In the dual-bank layout both banks are read, bank
// A first, and their values must agree.
#include <algorithm>

#include "core/address_map.h"
#include "core/library_lock.h"
#include "core/range.h"
#include "core/state.h"
#include "link/link.h"
#include "razaziz_layout.h"
#include "transfer/mirror_codec.h"

namespace razaziz {

namespace {

// A value read, or no_value when the read failed. Values have at most 32
// bits, so one register carries either.
using read_result = uint64_t;
constexpr read_result no_value = ~uint64_t{0};

// The engines take their bytes from one source, the shadow or the device,
// by their template argument: a read without the lock never reaches the
// device.

// The plain bytes from offset on: in the shadow, or in local after a device
// read of n bytes from the double-word that holds offset, fewer where the
// device ends before. Null on failure.
template <source from>
[[gnu::always_inline]] inline const uint8_t *plain_view(uint32_t offset, uint8_t *local,
                                                        uint32_t n) {
    if constexpr (from == source::shadow) {
        // In the shadow the byte at offset is one addition away.
        return fetch_view<from>(offset, n, local);
    } else {
        const uint32_t dev = offset & ~3u;
        const uint8_t *b =
            fetch_view_of<from>(dev, local, [=] { return std::min(n, state.device_size - dev); });
        return b != nullptr ? b + (offset - dev) : nullptr;
    }
}

// Refusals and differing copies are laid out of the way of reads that
// succeed.
bool guarded(uint32_t dev) {
    return __builtin_expect(dev >= state.guard_limit.load(std::memory_order_relaxed), 0);
}

read_result mirrored_value(uint32_t copy1, uint32_t copy2) {
    if (__builtin_expect(copy1 != copy2, 0) && state.mode.compares_copies)
        return no_value;
    return copy1;
}

template <source from> [[gnu::always_inline]] inline read_result plain_byte(uint32_t offset) {
    uint8_t local[dword_bytes];
    const uint8_t *b = plain_view<from>(offset, local, sizeof local);
    return b != nullptr ? *b : no_value;
}

template <source from> [[gnu::always_inline]] inline read_result mirrored_byte(uint32_t offset) {
    uint8_t local[dword_bytes];
    const uint32_t dev = razaziz_mirrored_dword(offset);
    const uint32_t odd = offset & 1;
    const uint8_t *b = guarded(dev) ? nullptr : fetch_view<from>(dev, sizeof local, local);
    if (b == nullptr)
        return no_value;
    return mirrored_value(copy1_byte(b, odd), copy2_byte(b, odd));
}

template <source from> [[gnu::always_inline]] inline read_result plain_word(uint32_t offset) {
    uint8_t local[2 * dword_bytes];
    const uint8_t *b = plain_view<from>(offset, local, (offset & 3) == 3 ? 5 : 4);
    return b != nullptr ? razaziz_load_le16(b) : no_value;
}

template <source from> [[gnu::always_inline]] inline read_result mirrored_word(uint32_t offset) {
    uint8_t local[2 * dword_bytes];
    const uint32_t dev = razaziz_mirrored_dword(offset);
    // A word at an even offset needs only its own double-word: the last one
    // of the device has no successor to fetch.
    const uint8_t *b = guarded(dev) ? nullptr : fetch_view_of<from>(dev, local, [=] {
        const bool last = (offset & 1) == 0 && state.device_size - dev < sizeof local;
        return last ? dword_bytes : uint32_t{sizeof local};
    });
    if (b == nullptr)
        return no_value;
    if ((offset & 1) == 0)
        return mirrored_value(razaziz_load_le16(b), razaziz_load_le16(b + 2));
    return mirrored_value(uint32_t{b[1]} | uint32_t{b[4]} << 8,
                          uint32_t{b[3]} | uint32_t{b[6]} << 8);
}

template <source from> [[gnu::always_inline]] inline read_result plain_dword(uint32_t offset) {
    uint8_t local[dword_bytes];
    const uint8_t *b = fetch_view<from>(offset, sizeof local, local);
    return b != nullptr ? razaziz_load_le32(b) : no_value;
}

template <source from> [[gnu::always_inline]] inline read_result mirrored_dword(uint32_t offset) {
    uint8_t local[2 * dword_bytes];
    const uint8_t *b = (offset & 1)
                           ? nullptr
                           : fetch_view<from>(razaziz_mirrored_dword(offset), sizeof local, local);
    if (b == nullptr)
        return no_value;
    return mirrored_value(razaziz_load_le16(b) | uint32_t{razaziz_load_le16(b + 4)} << 16,
                          razaziz_load_le16(b + 2) | uint32_t{razaziz_load_le16(b + 6)} << 16);
}

using scalar_reader = read_result (*)(uint32_t offset);

// Bank A first: a failure there ends the call. The two values must agree,
// also without the comparison of copies; each has only its width's bits.
template <scalar_reader mirrored>
[[gnu::always_inline]] inline read_result both_banks(uint32_t offset) {
    const read_result a = mirrored(offset);
    if (a == no_value)
        return no_value;
    return mirrored(bank_b(offset)) == a ? a : no_value;
}

// The device's engine of one width: its plain read, its mirrored read, or
// the mirrored read of both banks, by the layout. Apart, so that the path
// from the shadow holds no call and keeps few registers, and the device's
// path costs a call more beside its requests.
template <scalar_reader plain, scalar_reader mirrored>
[[gnu::noinline, gnu::cold]] read_result read_device(uint32_t offset) {
    switch (state.mode.layout) {
    case RAZAZIZ_LAYOUT_PLAIN:
        return plain(offset);
    case RAZAZIZ_LAYOUT_MIRRORED:
        return mirrored(offset);
    case RAZAZIZ_LAYOUT_DUAL:
        return both_banks<mirrored>(offset);
    }
    __builtin_unreachable(); // every layout returns above: no dead block to jump over
}

// The read of one width by the route: from the shadow in its layout, or
// from the device. The engines are template arguments, so that each export
// is one inlined path.
template <scalar_reader plain_shadow, scalar_reader mirrored_shadow, scalar_reader plain_device,
          scalar_reader mirrored_device>
[[gnu::always_inline]] inline read_result read_routed(route where, uint32_t offset) {
    switch (where) {
    case route::plain_shadow:
        return plain_shadow(offset);
    case route::mirrored_shadow:
        return mirrored_shadow(offset);
    case route::dual_shadow:
        return both_banks<mirrored_shadow>(offset);
    case route::device:
        return read_device<plain_device, mirrored_device>(offset);
    }
    __builtin_unreachable(); // every route returns above
}

// From the shadow without the lock where it can (library_lock.h).
template <scalar_reader plain_shadow, scalar_reader mirrored_shadow, scalar_reader plain_device,
          scalar_reader mirrored_device, typename Result>
Result read_value(uint32_t offset, uint32_t width, Result failed) {
    return with_shadow_or_lock(failed, attempts_for(width), [&](route where) -> Result {
        if (range_exceeded(offset, width))
            return 0;
        const read_result got =
            read_routed<plain_shadow, mirrored_shadow, plain_device, mirrored_device>(where,
                                                                                      offset);
        return got != no_value ? static_cast<Result>(got) : failed;
    });
}

} // namespace

} // namespace razaziz

using namespace razaziz;

extern "C" uint8_t RAZAZIZ_CALL vem_sram_readbyte(uint32_t offset) {
    return read_value<plain_byte<source::shadow>, mirrored_byte<source::shadow>,
                      plain_byte<source::device>, mirrored_byte<source::device>, uint8_t>(
        offset, 1, RAZAZIZ_FAILED_BYTE);
}

extern "C" int32_t RAZAZIZ_CALL vem_sram_readword(uint32_t offset) {
    return read_value<plain_word<source::shadow>, mirrored_word<source::shadow>,
                      plain_word<source::device>, mirrored_word<source::device>, int32_t>(
        offset, 2, RAZAZIZ_FAILED_VALUE);
}

extern "C" int32_t RAZAZIZ_CALL vem_sram_readdword(uint32_t offset) {
    return read_value<plain_dword<source::shadow>, mirrored_dword<source::shadow>,
                      plain_dword<source::device>, mirrored_dword<source::device>, int32_t>(
        offset, 4, RAZAZIZ_FAILED_VALUE);
}
