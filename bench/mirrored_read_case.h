// The figure the host build and the DLL under wine share: a mirrored read
// of n logical bytes served from the shadow, over memcpy of the 2n device
// bytes it decodes. The read starts at logical offset 0 (device offset 0,
// the shadow's first page) into a buffer on a page boundary; the reference
// copies from a buffer on a page boundary into that same buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ratio.h"

namespace bench {

// read(offset, buffer, length) is vem_sram_read, called directly or through
// a pointer to the DLL's export; the mirrored layout is configured.
template <typename Read> double mirrored_read_ratio(Read read, uint32_t n, const ratio_plan &plan) {
    placed_buffer buffer(2 * size_t{n}, 0);
    placed_buffer device_bytes(2 * size_t{n}, 0);
    std::memset(device_bytes.data(), 0x5A, 2 * size_t{n});
    if (read(0, buffer.data(), n) != static_cast<int32_t>(n)) {
        std::fprintf(stderr, "mirrored read of %u bytes failed\n", n);
        std::abort();
    }
    return median_ratio([&] { std::memcpy(buffer.data(), device_bytes.data(), 2 * size_t{n}); },
                        [&] { keep(read(0, buffer.data(), n)); }, plan);
}

} // namespace bench
