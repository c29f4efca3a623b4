// The mapped mode: the device file mapped and its bytes moved as aligned
// words, tried on a regular file mapped the way a memory resource is.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <sys/mman.h>
#include <unistd.h>

#include "file_device_case.h"

namespace file_device_test {
namespace {

int read_or_written = 0;
int msyncs = 0;
int msync_error = 0;
uintptr_t synced_from = 0;
size_t synced_length = 0;

ssize_t no_pread(int, void *, size_t, off_t) {
    ++read_or_written;
    errno = EIO;
    return -1;
}
ssize_t no_pwrite(int, const void *, size_t, off_t) {
    ++read_or_written;
    errno = EIO;
    return -1;
}
int counted_msync(void *address, size_t length, int flags) {
    ++msyncs;
    synced_from = reinterpret_cast<uintptr_t>(address);
    synced_length = length;
    errno = msync_error;
    return msync_error == 0 ? ::msync(address, length, flags) : -1;
}

class mapped : public file_device_case {
  protected:
    void SetUp() override {
        file_device_case::SetUp();
        read_or_written = msyncs = msync_error = 0;
        device::calls.pread = no_pread;
        device::calls.pwrite = no_pwrite;
        device::calls.msync = counted_msync;
    }
};

struct range {
    uint32_t offset;
    uint32_t length;
};

void PrintTo(const range &r, std::ostream *os) {
    *os << "offset " << r.offset << ", length " << r.length;
}

class mapped_range : public mapped, public ::testing::WithParamInterface<range> {};

// Every alignment of both ends: the range's bytes change and none beside
// them, in words the mapping moves itself, without pread or pwrite.
TEST_P(mapped_range, MovesTheRangesBytesOnly) {
    const range r = GetParam();
    constexpr uint32_t size = 8192;
    const bytes old = pattern(size, 1);
    const std::string path = make_file("device", old);
    const razaziz::device_handle handle = open(path, "map");
    ASSERT_NE(handle, nullptr);

    const bytes data = pattern(r.length, 101);
    const moved written = write_at(handle, r.offset, data);
    EXPECT_TRUE(written.ok);
    EXPECT_EQ(written.count, r.length);
    bytes want = old;
    std::copy(data.begin(), data.end(), want.begin() + static_cast<std::ptrdiff_t>(r.offset));
    EXPECT_EQ(read_file(path), want) << "the file holds the stores at once";

    bytes back(r.length, 0xEE);
    const moved read = read_at(handle, r.offset, back);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(back, data);
    EXPECT_EQ(read_or_written, 0);
}

INSTANTIATE_TEST_SUITE_P(Ranges, mapped_range,
                         ::testing::Values(range{0, 1}, range{1, 1}, range{3, 1}, range{0, 4},
                                           range{1, 2}, range{2, 4}, range{3, 6}, range{4, 8},
                                           range{5, 1000}, range{4094, 5}, range{8188, 4},
                                           range{8191, 1}, range{0, 8192}));

// A size that is not a multiple of 4: the last word holds bytes past the
// end, which are neither taken nor written, and the file keeps its size.
TEST_F(mapped, LastPartialWord) {
    const bytes old = pattern(4099, 1);
    const std::string path = make_file("device", old);
    const razaziz::device_handle handle = open(path, "map");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(size_of(handle), 4099u);
    const moved written = write_at(handle, 4097, bytes{0xA1, 0xA2, 0xA3});
    EXPECT_TRUE(written.ok);
    EXPECT_EQ(written.count, 2u);
    bytes want = old;
    want[4097] = 0xA1;
    want[4098] = 0xA2;
    EXPECT_EQ(read_file(path), want);
    bytes back(4);
    const moved read = read_at(handle, 4096, back);
    EXPECT_EQ(read.count, 3u);
    EXPECT_EQ(back, (bytes{old[4096], 0xA1, 0xA2, 0}));
}

// With sync every write's pages go to storage before it returns, from the
// page that holds its first byte.
TEST_F(mapped, SyncWritesThePagesOfEveryWrite) {
    const std::string path = make_file("device", bytes(16384));
    razaziz::device_handle handle = open(path, "map");
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(write_at(handle, 5000, bytes(10)).ok);
    EXPECT_EQ(msyncs, 0) << "without the option";
    close(handle);

    handle = open(path, "map,sync");
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(write_at(handle, 5000, bytes(8000)).ok);
    EXPECT_EQ(msyncs, 1);
    const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    EXPECT_EQ(synced_from % page, 0u);
    EXPECT_EQ(synced_length, 5000 % page + 8000);

    msync_error = EIO;
    EXPECT_FALSE(write_at(handle, 0, bytes(4)).ok);
}

} // namespace
} // namespace file_device_test
