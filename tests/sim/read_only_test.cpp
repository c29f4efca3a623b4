// Read-only images: served as they are, every write failing as on a device
// whose writes fail, and the file never written, whoever runs the process.
#include <chrono>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "sim_calls.h"
#include "temp_image.h"

namespace simtest {
namespace {

namespace fs = std::filesystem;

// An image whose modification time lies years back, so that any write to
// it shows, however fast it follows.
class read_only_test : public ::testing::Test {
  protected:
    // Members are initialised before this body runs, so old_time_ already has its value here
    // although it is declared below. The time is set after the image is written, as the writing
    // itself would renew it.
    read_only_test() : image_(counting_bytes(64, 1)) {
        fs::last_write_time(image_.path(), old_time_);
    }
    // The fixture only detaches; each test attaches what it needs.
    void TearDown() override { rb24sim_detach(); }

    // Both checks are needed: a write that stored the same bytes again would leave the contents
    // equal and show only in the time.
    void expect_file_untouched() const {
        EXPECT_EQ(image_.contents(), counting_bytes(64, 1));
        EXPECT_EQ(fs::last_write_time(image_.path()), old_time_) << "the file was written";
    }

    temp_image image_;
    const fs::file_time_type old_time_ =
        fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 10);
};

TEST_F(read_only_test, reads_serve_the_file_and_writes_fail_storing_nothing) {
    ASSERT_EQ(rb24sim_attach_image_readonly(image_.path()), 0);
    const intptr_t handle = open_sram();
    ASSERT_GT(handle, 0);
    EXPECT_EQ(get_size(handle).value, 64u);

    // The file counts from 1, so offsets 8 and 9 hold 9 and 10, which is what counting_bytes(2, 9)
    // gives.
    ASSERT_EQ(set_offset(handle, 8).value, rb24::offset_taken);
    const moved refused = write(handle, {0xAA, 0xBB});
    EXPECT_EQ(refused.ok, 0);
    EXPECT_EQ(refused.count, 0u);
    EXPECT_EQ(peek(8, 2), counting_bytes(2, 9)) << "nothing stored";
    std::vector<uint8_t> got(2);
    EXPECT_EQ(read(handle, got).count, 2u) << "the position stays where the write failed";
    EXPECT_EQ(got, counting_bytes(2, 9));

    const uint8_t poked[2] = {0x50, 0x51};
    rb24sim_poke(0, poked, 2);
    EXPECT_EQ(peek(0, 2), counting_bytes(2, 1)) << "poke changes nothing either";

    const std::vector<rb24sim_event> events = trace();
    // Guards the index below. Open, get size, set offset and write are events 0 to 3; the peek
    // between them adds none.
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[3], event(RB24SIM_WRITE, 8, 2, 0, 0));
    rb24sim_driver_close(handle);
    expect_file_untouched();
}

// The chmod does not alter the modification time, so the final check still holds.
TEST_F(read_only_test, a_file_without_write_permission_attaches_read_only_only) {
    ASSERT_EQ(chmod(image_.path(), 0444), 0);
    // Root may open the file for writing whatever its mode says, so the refusal can be expected
    // only of other users.
    if (geteuid() != 0) {
        EXPECT_EQ(rb24sim_attach_image(image_.path()), -1) << "no write permission";
    }
    ASSERT_EQ(rb24sim_attach_image_readonly(image_.path()), 0);
    const intptr_t handle = open_sram();
    EXPECT_EQ(write(handle, {1}).ok, 0) << "as root too";
    rb24sim_driver_close(handle);
    expect_file_untouched();
}

// A failed attach must not drop the current device: a new open still finds the one of 16 bytes.
TEST_F(read_only_test, a_missing_file_is_refused_and_the_device_stays) {
    ASSERT_EQ(rb24sim_attach(16), 0);
    EXPECT_EQ(rb24sim_attach_image_readonly("/nonexistent/rb24sim.img"), -1);
    EXPECT_EQ(get_size(open_sram()).value, 16u);
}

// RB24SIM_IMAGE=ro:PATH, in a fresh process whose simulator is untouched.
int environment_asks_for_read_only(const char *path) {
    // Set before the first driver call, because no attach is made here and the open has to take
    // its device from the variable.
    setenv("RB24SIM_IMAGE", (std::string(RB24SIM_READ_ONLY_PREFIX) + path).c_str(), 1);
    const intptr_t handle = open_sram();
    std::vector<uint8_t> got(64);
    const bool served = handle > 0 && read(handle, got).count == 64 && got == counting_bytes(64, 1);
    // The read left the position at the end, 64, where a write has no room and would store nothing
    // even on a writable device. Offset 0 makes the refusal mean something.
    set_offset(handle, 0);
    const bool refused = write(handle, {0xEE}).ok == 0;
    return served && refused ? 0 : 1;
}

TEST_F(read_only_test, the_environment_asks_for_it_with_the_prefix) {
    // This style runs the test program anew for the child instead of only forking, so the child
    // does not inherit the simulator state of this process. It must be set before EXPECT_EXIT.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(environment_asks_for_read_only(image_.path())),
                ::testing::ExitedWithCode(0), "");
    expect_file_untouched();
}

} // namespace
} // namespace simtest
