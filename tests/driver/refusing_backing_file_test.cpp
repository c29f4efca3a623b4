// A backing file that takes no write (/dev/full, on the stand
// "refusing_file", ctest's driver_refusing_backing_file): every request that
// stores fails with ERROR_DISK_FULL and changes nothing. A reset is all or
// nothing too: its size, fill, counters and armed failures stay as they were.
#include <gtest/gtest.h>

#include <vector>

#include "device_handle.h"
#include "driver_device.h"

namespace {

using bytes = std::vector<uint8_t>;

class refusing_backing_file : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!on_stand("refusing_file"))
            GTEST_SKIP() << "needs a backing file that refuses writes "
                            "(ctest's driver_refusing_backing_file)";
        ASSERT_TRUE(handle_.opened());
        size_ = handle_.size();
        ASSERT_GT(size_, 0u);
        before_ = device_bytes();
    }
    bytes device_bytes() const {
        bytes seen(size_);
        reference_driver().peek(0, seen.data(), size_);
        return seen;
    }

    const device_handle handle_{GENERIC_READ | GENERIC_WRITE};
    uint32_t size_ = 0;
    bytes before_;
};

TEST_F(refusing_backing_file, a_reset_changes_nothing) {
    driver_device &driver = reference_driver();
    driver.fail_request(RB24RAM_REQUEST_GET_SIZE, 2);
    const driver_device::counts counted = driver.counters();
    EXPECT_EQ(handle_.control(RB24RAM_IOCTL_TEST_RESET, words({size_ / 2, 0xA5})),
              static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(device_bytes(), before_) << "no byte filled";
    EXPECT_EQ(driver.counters(), counted) << "the counters kept";
    EXPECT_EQ(handle_.size(), size_) << "the size kept";
    EXPECT_EQ(handle_.size(), 0u) << "the armed failure kept: the second size request fails";
}

TEST_F(refusing_backing_file, writes_and_pokes_change_nothing) {
    EXPECT_EQ(handle_.write(8, bytes(16, 0x3C)), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(handle_.control(RB24RAM_IOCTL_TEST_POKE, words({8}, bytes(16, 0x3C))),
              static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(device_bytes(), before_);
}

} // namespace
