// Devices backed by an image file: read from it and written to it at every
// request.
#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>

#include "sim_calls.h"
#include "temp_image.h"

namespace simtest {
namespace {

class image_test : public ::testing::Test {
  protected:
    void TearDown() override { rb24sim_detach(); }
};

TEST_F(image_test, the_device_is_the_file) {
    const temp_image image(counting_bytes(300, 3));
    ASSERT_EQ(rb24sim_attach_image(image.path()), 0);
    const intptr_t handle = open_sram();
    EXPECT_EQ(get_size(handle).value, 300u);
    std::vector<uint8_t> got(300);
    EXPECT_EQ(read(handle, got).count, 300u);
    EXPECT_EQ(got, counting_bytes(300, 3));
    rb24sim_driver_close(handle);
}

TEST_F(image_test, every_write_reaches_the_file_at_once) {
    const temp_image image(std::vector<uint8_t>(64, 0));
    ASSERT_EQ(rb24sim_attach_image(image.path()), 0);
    const intptr_t handle = open_sram();
    rb24sim_stick(12, 0xFF);

    ASSERT_EQ(set_offset(handle, 10).value, rb24::offset_taken);
    EXPECT_EQ(write(handle, {1, 2, 3, 4}).count, 4u);
    std::vector<uint8_t> expected(64, 0);
    expected[10] = 1;
    expected[11] = 2;
    expected[13] = 4; // byte 12 is stuck: the stored byte keeps its 0
    EXPECT_EQ(image.contents(), expected);

    ASSERT_EQ(set_offset(handle, 62).value, rb24::offset_taken);
    EXPECT_EQ(write(handle, {7, 8, 9}).count, 2u);
    expected[62] = 7;
    expected[63] = 8;
    EXPECT_EQ(image.contents(), expected) << "the file does not grow";

    const uint8_t poked[2] = {0x50, 0x51};
    rb24sim_poke(12, poked, 2);
    expected[12] = 0x50;
    expected[13] = 0x51;
    EXPECT_EQ(image.contents(), expected) << "poke reaches the file too";
    rb24sim_driver_close(handle);
}

TEST_F(image_test, a_new_attach_sees_what_the_last_one_wrote) {
    const temp_image image(std::vector<uint8_t>(16, 0));
    ASSERT_EQ(rb24sim_attach_image(image.path()), 0);
    intptr_t handle = open_sram();
    write(handle, counting_bytes(16, 0x20));
    ASSERT_EQ(rb24sim_attach(8), 0);

    ASSERT_EQ(rb24sim_attach_image(image.path()), 0);
    handle = open_sram();
    std::vector<uint8_t> got(16);
    EXPECT_EQ(read(handle, got).count, 16u);
    EXPECT_EQ(got, counting_bytes(16, 0x20));
    rb24sim_driver_close(handle);
}

// Files of this process refuse bytes at and beyond a limit, for one test:
// the write that crosses it stores its bytes below and then fails, as on a
// full disk.
class file_size_limit {
  public:
    explicit file_size_limit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN); // a refused write, not the end of the process
    }
    ~file_size_limit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_handler_);
    }
    file_size_limit(const file_size_limit &) = delete;
    file_size_limit &operator=(const file_size_limit &) = delete;

  private:
    rlimit saved_{};
    void (*old_handler_)(int) = SIG_DFL;
};

// A write the file refuses fails, and the device and its file stay alike,
// both with the old bytes, as after an injected failure; later writes the
// file takes go on as before.
TEST_F(image_test, a_write_the_file_refuses_leaves_device_and_file_alike) {
    const std::vector<uint8_t> old = counting_bytes(8192, 1);
    const temp_image image(old);
    ASSERT_EQ(rb24sim_attach_image(image.path()), 0);
    const intptr_t handle = open_sram();
    const file_size_limit limit(4096);
    for (const uint32_t at : {4090u, 6000u}) { // across the limit, beyond it
        SCOPED_TRACE("write at " + std::to_string(at));
        ASSERT_EQ(set_offset(handle, at).value, rb24::offset_taken);
        EXPECT_EQ(write(handle, std::vector<uint8_t>(10, 0xAB)).ok, 0);
        EXPECT_EQ(peek(0, 8192), image.contents());
        EXPECT_EQ(peek(0, 8192), old);
    }
    ASSERT_EQ(set_offset(handle, 100).value, rb24::offset_taken);
    EXPECT_EQ(write(handle, {9, 9}).count, 2u);
    EXPECT_EQ(peek(100, 2), (std::vector<uint8_t>{9, 9}));
    EXPECT_EQ(image.contents()[100], 9);
    rb24sim_driver_close(handle);
}

// The simulator keeps no copy of an image: what the file holds is what the
// device reads, changed behind its back or not.
TEST_F(image_test, reads_take_the_bytes_from_the_file) {
    const temp_image image(std::vector<uint8_t>(64, 0));
    ASSERT_EQ(rb24sim_attach_image(image.path()), 0);
    const intptr_t handle = open_sram();
    {
        std::fstream file(image.path(), std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(8);
        file.write("abc", 3);
    }
    ASSERT_EQ(set_offset(handle, 8).value, rb24::offset_taken);
    std::vector<uint8_t> got(3);
    EXPECT_EQ(read(handle, got).count, 3u);
    EXPECT_EQ(got, (std::vector<uint8_t>{'a', 'b', 'c'}));
    EXPECT_EQ(peek(8, 3), got);
    rb24sim_driver_close(handle);
}

// A write longer than 16 MiB goes to the file in pieces of 16 MiB: the one
// the file refuses gets its old bytes back, those before keep the new ones.
TEST_F(image_test, a_long_write_refused_part_way_keeps_the_pieces_before) {
    constexpr uint32_t piece = 16u << 20;
    const std::vector<uint8_t> old = counting_bytes(2 * piece, 1);
    const temp_image image(old);
    ASSERT_EQ(rb24sim_attach_image(image.path()), 0);
    const intptr_t handle = open_sram();
    const file_size_limit limit(piece + 4096);
    EXPECT_EQ(write(handle, std::vector<uint8_t>(piece + 8192, 0xAB)).ok, 0);
    const std::vector<uint8_t> now = image.contents();
    EXPECT_EQ(std::vector<uint8_t>(now.begin(), now.begin() + piece),
              std::vector<uint8_t>(piece, 0xAB));
    EXPECT_EQ(std::vector<uint8_t>(now.begin() + piece, now.end()),
              std::vector<uint8_t>(old.begin() + piece, old.end()));
    EXPECT_EQ(peek(0, 2 * piece), now) << "device and file are one";
    rb24sim_driver_close(handle);
}

TEST_F(image_test, an_empty_file_is_a_device_of_size_zero) {
    const temp_image image({});
    ASSERT_EQ(rb24sim_attach_image(image.path()), 0);
    const intptr_t handle = open_sram();
    EXPECT_EQ(get_size(handle).value, 0u);
    rb24sim_driver_close(handle);
}

TEST_F(image_test, files_that_cannot_be_a_device_are_refused) {
    const temp_image huge({});
    std::filesystem::resize_file(huge.path(), uint64_t{1} << 32); // sparse: costs no disk
    const temp_image folder_stand_in({});
    const std::string folder = std::string(folder_stand_in.path()) + ".dir";
    std::filesystem::create_directory(folder);

    EXPECT_EQ(rb24sim_attach_image(huge.path()), -1) << "4 GiB does not fit a 32-bit size";
    EXPECT_EQ(rb24sim_attach_image("/nonexistent/rb24sim.img"), -1);
    EXPECT_EQ(rb24sim_attach_image(folder.c_str()), -1);
    EXPECT_EQ(rb24sim_attach_image(""), -1);
    std::filesystem::remove(folder);
}

} // namespace
} // namespace simtest
