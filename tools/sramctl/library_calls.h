// Configuring and sizing the library for a command, the raw device, and
// the library's failures turned into sramctl's errors.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "progress.h"
#include "razaziz.h"

namespace sramctl {

// The raw device: plain layout, every read from the device itself.
inline constexpr uint8_t raw_mode = SRAM_MODE_DIRECT;

struct store_sizes {
    uint32_t device;  // bytes of SRAM
    uint32_t logical; // logical store of the layout, per bank in the dual-bank layout
    uint32_t usable;  // bound of ordinary offsets, as vem_sram_size reports it
};

// Configures the library in mode and returns its sizes. no_device when the
// device cannot be opened; call_failed when configuring or sizing fails.
store_sizes open_store(uint8_t mode);

// The raw device moves in pieces of this size, so that a command on all of
// it holds one piece at a time and progress can be told.
inline constexpr uint32_t raw_piece = 1024 * 1024;

// Every device byte, read through the plain layout a piece at a time, each
// piece handed to take with its device offset: with a meter, a stage of it
// with that name.
void read_raw_pieces(
    const std::function<void(uint32_t offset, const uint8_t *bytes, uint32_t length)> &take,
    progress *meter = nullptr, const std::string &stage = "reading the device");

// The same, into one buffer of the device's size.
std::vector<uint8_t> read_raw_device(progress *meter = nullptr,
                                     const std::string &stage = "reading the device");

// Every device byte through the plain layout, a piece at a time from what
// fill puts at its device offset, once open_store(raw_mode) has opened it;
// with a meter, its stage "writing the device".
void write_raw_pieces(
    uint32_t size,
    const std::function<void(uint32_t offset, uint8_t *bytes, uint32_t length)> &fill,
    progress *meter = nullptr);

// vem_sram_size, which must report a usable store.
uint32_t usable_size();

// A block transfer's result must be its length.
bool whole(int32_t result, uint32_t length);

// A block write whose result is not its length ends the run: call_failed
// with the function's name, its result and why (where it is known).
void expect_written(const char *function, int32_t result, uint32_t length,
                    const std::string &why = "");

// A text field of the identification record, up to its NUL.
std::string inventory_text(const char (&field)[32]);

} // namespace sramctl
