// A device file past 2 GiB (sparse, so it costs no disk): its size told
// whole and its bytes reached at offsets past 2^31, in a 32-bit build as in
// a 64-bit one. A 32-bit off_t would refuse the file at the open and turn
// such offsets negative.
#include <fcntl.h>
#include <unistd.h>

#include "file_device_case.h"

namespace file_device_test {
namespace {

constexpr uint32_t three_gib = 0xC0000000u;
constexpr uint32_t past_2_gib = 0xA0000000u;

class large_file : public file_device_case {
  protected:
    void SetUp() override {
        file_device_case::SetUp();
        path_ = make_file("device", bytes{});
        ASSERT_EQ(truncate(path_.c_str(), off_t{three_gib}), 0);
    }
    std::string path_;
};

TEST_F(large_file, tells_its_whole_size) {
    const razaziz::device_handle handle = open(path_);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(size_of(handle), three_gib);
}

TEST_F(large_file, moves_bytes_at_offsets_past_2_gib) {
    const razaziz::device_handle handle = open(path_);
    ASSERT_NE(handle, nullptr);
    const bytes data = {0x11, 0x22, 0x33, 0x44};
    EXPECT_EQ(write_at(handle, past_2_gib, data).count, data.size());

    bytes stored(data.size());
    const int fd = ::open(path_.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(pread(fd, stored.data(), stored.size(), off_t{past_2_gib}),
              static_cast<ssize_t>(stored.size()));
    ::close(fd);
    EXPECT_EQ(stored, data) << "in the file at the offset written";

    bytes back(data.size());
    EXPECT_EQ(read_at(handle, past_2_gib, back).count, data.size());
    EXPECT_EQ(back, data);
}

} // namespace
} // namespace file_device_test
