// An open of a name below the device, which holds no files: the driver
// refuses it (wine 8.0 refuses it before asking the driver). Where a system
// gives a handle all the same, as wine does for opens a driver refuses,
// every request on it fails.
#include <gtest/gtest.h>

#include <cstdint>

#include "driver_calls.h"
#include "driver_device.h"

namespace {

TEST(refused_open, serves_no_request) {
    reference_driver().attach(4096);
    const driver_calls &os = system_driver_calls;
    const intptr_t handle = os.open(RB24_DEVICE_PATH "\\below");
    if (handle <= 0)
        return; // refused at the open
    uint8_t in[4] = {};
    uint8_t out[RB24_INVENTORY_REPLY_SIZE] = {};
    uint32_t count = 0;
    EXPECT_EQ(os.ioctl(handle, RB24_IOCTL_SRAM_GET_SIZE, in, 4, out, 4, &count), 0);
    EXPECT_EQ(os.ioctl(handle, RB24_IOCTL_SRAM_SET_OFFSET, in, 4, out, 4, &count), 0);
    EXPECT_EQ(os.ioctl(handle, RB24_IOCTL_SRAM_GET_INVENTORY, in, 4, out, sizeof out, &count), 0);
    EXPECT_EQ(os.read(handle, out, 4, &count), 0);
    EXPECT_EQ(os.write(handle, in, 4, &count), 0);
    uint8_t stored[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    reference_driver().peek(0, stored, 4);
    EXPECT_EQ(stored[0], 0) << "nothing written";
    EXPECT_EQ(os.close(handle), 1);
}

} // namespace
