// The device's name as text and as the JSON document tells it, the same on
// every platform.
#include <fmt/format.h>

#include "device.h"

namespace sramctl {

const char *kind_text(device_kind kind) {
    switch (kind) {
    case device_kind::image:
        return "image";
    case device_kind::device_file:
        return "device file";
    case device_kind::driver:
        return "driver";
    }
    return "device";
}

const char *kind_key(device_kind kind) {
    switch (kind) {
    case device_kind::image:
        return "image";
    case device_kind::device_file:
        return "device_file";
    case device_kind::driver:
        return "driver";
    }
    return "device";
}

std::string description(const device_name &name) {
    return fmt::format("{} {}", kind_text(name.kind), name.path);
}

std::string device_description() {
    return description(chosen_device());
}

} // namespace sramctl
