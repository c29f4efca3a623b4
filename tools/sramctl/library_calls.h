// Configuring and sizing the library for a command, with its failures
// turned into sramctl's errors.
#pragma once

#include <cstdint>
#include <vector>

#include "razaziz.h"

namespace sramctl {

// The raw device: plain layout, every read from the device itself.
inline constexpr uint8_t raw_mode = SRAM_MODE_DIRECT;

struct store_sizes {
    uint32_t device;  // bytes of SRAM
    uint32_t logical; // logical store of the layout, per bank in the dual-bank layout
    uint32_t usable;  // bound of ordinary offsets, as vem_sram_size reports it
};

// Configures the library in mode and returns its sizes. bad_input when the
// device cannot be opened; call_failed when configuring or sizing fails.
store_sizes open_store(uint8_t mode);

// Every device byte, read through the plain layout.
std::vector<uint8_t> read_raw_device();

// vem_sram_size, which must report a usable store.
uint32_t usable_size();

// A block transfer's result must be its length.
void expect_length(const char *function, int32_t result, uint32_t length);

} // namespace sramctl
