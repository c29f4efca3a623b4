#include "library_calls.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "device.h"
#include "errors.h"

namespace sramctl {

namespace {

void configure(uint8_t mode) {
    const uint8_t result = vem_sram_access(mode);
    if (result == RAZAZIZ_FAILED_BYTE)
        throw call_failed("vem_sram_access", result);
}

// Runs move(offset, length) over the device in pieces, a stage of the
// meter's where there is one; the piece that fails ends it with the
// function's name, its result and what it leaves.
template <typename Move>
void in_pieces(uint32_t size, progress *meter, const std::string &stage, const char *function,
               const char *transfer, const char *leaves, Move move) {
    if (meter != nullptr)
        meter->start(stage, size);
    for (uint32_t done = 0; done < size;) {
        const uint32_t length = std::min(raw_piece, size - done);
        const int32_t result = move(done, length);
        if (!whole(result, length))
            throw call_failed(
                function, result,
                fmt::format("the device failed the raw {} at 0x{:08x}{}", transfer, done, leaves));
        done += length;
        if (meter != nullptr)
            meter->update(done);
    }
}

} // namespace

uint32_t usable_size() {
    const int32_t size = vem_sram_size();
    if (size <= 0)
        throw call_failed("vem_sram_size", size);
    return static_cast<uint32_t>(size);
}

store_sizes open_store(uint8_t mode) {
    // The plain layout without a registration makes every device byte a logical one.
    if (vem_sram_access(raw_mode) == RAZAZIZ_FAILED_BYTE) {
        if (vem_sram_size() == RAZAZIZ_NO_DEVICE)
            throw no_device("no device: " + device_description() + " cannot be opened");
        throw call_failed("vem_sram_access", RAZAZIZ_FAILED_BYTE);
    }
    const uint32_t device = usable_size();
    if (mode != raw_mode)
        configure(mode);
    const uint32_t usable = usable_size();
    return {device, usable, usable};
}

void read_raw_pieces(const std::function<void(uint32_t, const uint8_t *, uint32_t)> &take,
                     progress *meter, const std::string &stage) {
    const store_sizes sizes = open_store(raw_mode);
    std::vector<uint8_t> piece(std::min(raw_piece, sizes.device));
    in_pieces(sizes.device, meter, stage, "vem_sram_read", "read", "",
              [&](uint32_t at, uint32_t length) {
                  const int32_t result = vem_sram_read(at, piece.data(), length);
                  if (whole(result, length))
                      take(at, piece.data(), length);
                  return result;
              });
}

std::vector<uint8_t> read_raw_device(progress *meter, const std::string &stage) {
    const store_sizes sizes = open_store(raw_mode);
    std::vector<uint8_t> device(sizes.device);
    in_pieces(sizes.device, meter, stage, "vem_sram_read", "read", "",
              [&](uint32_t at, uint32_t length) {
                  return vem_sram_read(at, device.data() + at, length);
              });
    return device;
}

void write_raw_pieces(uint32_t size, const std::function<void(uint32_t, uint8_t *, uint32_t)> &fill,
                      progress *meter) {
    std::vector<uint8_t> piece(std::min(raw_piece, size));
    in_pieces(size, meter, "writing the device", "vem_sram_write", "write",
              ": the bytes below it are written, those from it on may be partly written; run "
              "the command again",
              [&](uint32_t at, uint32_t length) {
                  fill(at, piece.data(), length);
                  return vem_sram_write(at, piece.data(), length);
              });
}

bool whole(int32_t result, uint32_t length) {
    return result >= 0 && static_cast<uint32_t>(result) == length;
}

void expect_written(const char *function, int32_t result, uint32_t length, const std::string &why) {
    if (!whole(result, length))
        throw call_failed(function, result, why);
}

std::string inventory_text(const char (&field)[32]) {
    return std::string(field, strnlen(field, sizeof field));
}

} // namespace sramctl
