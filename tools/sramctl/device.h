// Which device the library opens. On Linux the simulated driver serves an
// image file, chosen before any library call; on Windows the real driver
// serves \\.\RB24_SRAM and there is nothing to choose.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sramctl {

struct device_request {
    std::optional<std::string> image; // --image FILE
    std::optional<uint32_t> size;     // --size, in bytes
};

// Checks --image and --size; bad_input when they are not allowed here.
device_request parse_device_request(const std::optional<std::string> &image,
                                    const std::optional<std::string> &size);

// Makes the requested device the one the library will open: on Linux the
// image (created zero-filled when missing) is attached. bad_input when
// there is no device to be had.
void select_device(const device_request &request);

// The device as output names it: the image file or the driver's device.
std::string device_description();

} // namespace sramctl
