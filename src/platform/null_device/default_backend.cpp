// No device file named, no device.
#include "platform/device_choice.h"
#include "platform/null_device/null_device.h"

namespace razaziz {

const device_backend &default_backend = null_device::backend;

} // namespace razaziz
