// Windows: the DLL's device calls reach the simulated driver only.
#include "test_device.h"

test_device &device_under_test() {
    return simulated_device();
}
