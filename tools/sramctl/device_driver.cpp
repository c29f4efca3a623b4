// Windows: the device is the driver's \\.\RB24_SRAM; nothing to choose.
#include "device.h"
#include "errors.h"

namespace sramctl {

device_request parse_device_request(const std::optional<std::string> &image,
                                    const std::optional<std::string> &size) {
    if (image || size)
        throw bad_input("--image and --size choose a simulated device, which Windows does not "
                        "have: leave them out to use the driver's \\\\.\\RB24_SRAM");
    return {};
}

void select_device(const device_request &) {}

std::string device_description() {
    return "driver \\\\.\\RB24_SRAM";
}

} // namespace sramctl
