// Linux: RAZAZIZ_TEST_DEVICE chooses the device; on the simulated driver
// RAZAZIZ_DEVICE is taken out of the environment, so that no device file
// named there is ever written by a test.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "device_file.h"
#include "test_device.h"

namespace {

test_device &chosen_device() {
    const char *kind = std::getenv("RAZAZIZ_TEST_DEVICE");
    if (kind == nullptr || *kind == '\0') {
        unsetenv("RAZAZIZ_DEVICE");
        unsetenv("RAZAZIZ_DEVICE_OPTIONS");
        return simulated_device();
    }
    static device_file file(kind);
    return file;
}

} // namespace

test_device &device_under_test() {
    static test_device &device = chosen_device();
    return device;
}
