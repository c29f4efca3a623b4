// No device file named: the RB24 driver, which on this host is the
// simulated one.
#include "platform/device_choice.h"
#include "platform/rb24_driver/rb24_driver.h"

namespace razaziz {

const device_backend &default_backend = rb24_driver::backend;

} // namespace razaziz
