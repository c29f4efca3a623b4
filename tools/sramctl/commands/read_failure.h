// Why a read or write through the library failed, and what to run next.
// The library's results say only that a call failed; sramctl reads the raw
// device again through the plain layout, as check does, and finds the word
// the library refused, or tells a device error apart from damaged words.
#pragma once

#include <cstdint>
#include <string>

namespace sramctl {

enum class read_kind {
    block, // vem_sram_read and the area reads: bank B's pass decides in the dual-bank layout
    value  // the scalar reads: both banks must agree
};

// For a read of length bytes from logical offset first in mode that failed.
// Reconfigures the library; meant for the message that ends the run.
std::string why_read_failed(uint8_t mode, read_kind kind, uint32_t first, uint32_t length);

// For a write in mode that failed.
std::string why_write_failed(uint8_t mode);

// vem_sram_read of length bytes from logical offset first into bytes, with
// the library configured in mode. A read that fails ends the run with
// why_read_failed, so the raw device is read only then.
void read_block(uint8_t mode, uint32_t first, uint8_t *bytes, uint32_t length);

} // namespace sramctl
