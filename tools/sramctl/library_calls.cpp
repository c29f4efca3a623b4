#include "library_calls.h"

#include "device.h"
#include "errors.h"

namespace sramctl {

namespace {

void configure(uint8_t mode) {
    const uint8_t result = vem_sram_access(mode);
    if (result == RAZAZIZ_FAILED_BYTE)
        throw call_failed("vem_sram_access", result);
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
            throw bad_input("no device: " + device_description() + " cannot be opened");
        throw call_failed("vem_sram_access", RAZAZIZ_FAILED_BYTE);
    }
    const uint32_t device = usable_size();
    if (mode != raw_mode)
        configure(mode);
    const uint32_t usable = usable_size();
    return {device, usable, usable};
}

std::vector<uint8_t> read_raw_device() {
    const store_sizes sizes = open_store(raw_mode);
    std::vector<uint8_t> device(sizes.device);
    expect_length("vem_sram_read", vem_sram_read(0, device.data(), sizes.device), sizes.device);
    return device;
}

void expect_length(const char *function, int32_t result, uint32_t length) {
    if (result < 0 || static_cast<uint32_t>(result) != length)
        throw call_failed(function, result);
}

} // namespace sramctl
