// Windows, the suite built without the patch: the reference kernel driver.
#include "driver_device.h"

test_device &device_under_test() {
    return reference_driver();
}
