// Windows: the device is the driver's \\.\RB24_SRAM; nothing to choose.
#include "device.h"
#include "errors.h"

namespace sramctl {

device_request parse_device_request(const std::optional<std::string> &image,
                                    const std::optional<std::string> &size, bool create,
                                    const std::optional<std::string> &device_file) {
    // One of the four is enough to refuse the run, so the request returned below is always empty.
    if (image || size || create || device_file)
        throw bad_input("--image, --size, --create and --device choose a device on Linux, which "
                        "Windows does not offer: leave them out to use the driver's "
                        "\\\\.\\RB24_SRAM");
    return {};
}

void select_device(const device_request &, device_use) {}

device_name chosen_device() {
    return {device_kind::driver, "\\\\.\\RB24_SRAM"};
}

std::optional<device_requests> requests_so_far() {
    // counted keeps its default of false, which marks the zero totals as not measured. Unlike on
    // Linux, the result is never nullopt, since the driver is always the device.
    device_requests none;
    none.device = chosen_device();
    return none;
}

std::string failed_call_context() {
    return "";
}

void prepare_identification() {}

} // namespace sramctl
