// Transfers by pread and pwrite: from the position, cut at the device's end,
// carried on through interruptions and short counts, failed by an error,
// and with the sync option on stable storage before they return. The
// system calls are stood in for through the backend's table.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <deque>
#include <unistd.h>

#include "file_device_case.h"

namespace file_device_test {
namespace {

constexpr uint32_t device_size = 4096;

// What the stand-in calls do, one step per call, then the system's call for
// the rest: a step > 0 passes at most that many bytes on, a step < 0 fails
// the call with errno -step, 0 moves nothing.
std::deque<int> steps;
int calls_made = 0;
int syncs = 0;
int sync_error = 0;

template <typename Real, typename Buffer>
ssize_t scripted(Real real, int fd, Buffer buffer, size_t length, off_t offset) {
    ++calls_made;
    if (steps.empty())
        return real(fd, buffer, length, offset);
    const int step = steps.front();
    steps.pop_front();
    if (step < 0) {
        errno = -step;
        return -1;
    }
    const auto most = static_cast<size_t>(step);
    return step == 0 ? 0 : real(fd, buffer, length < most ? length : most, offset);
}

ssize_t scripted_pread(int fd, void *buffer, size_t length, off_t offset) {
    return scripted(::pread, fd, buffer, length, offset);
}
ssize_t scripted_pwrite(int fd, const void *buffer, size_t length, off_t offset) {
    return scripted(::pwrite, fd, buffer, length, offset);
}
int counted_fdatasync(int) {
    ++syncs;
    errno = sync_error;
    return sync_error == 0 ? 0 : -1;
}

class transfer : public file_device_case {
  protected:
    void SetUp() override {
        file_device_case::SetUp();
        steps.clear();
        calls_made = syncs = sync_error = 0;
        device::calls.pread = scripted_pread;
        device::calls.pwrite = scripted_pwrite;
        device::calls.fdatasync = counted_fdatasync;
        content_ = pattern(device_size);
        path_ = make_file("device", content_);
    }

    razaziz::device_handle open_device(const char *options = nullptr) {
        const razaziz::device_handle handle = open(path_, options);
        EXPECT_NE(handle, nullptr);
        return handle;
    }

    bytes content_;
    std::string path_;
};

// Every transfer names its offset: nothing is kept between calls, and a
// transfer at one offset leaves the bytes beside it alone.
TEST_F(transfer, EachTransferAtItsOwnOffset) {
    const razaziz::device_handle handle = open_device();
    ASSERT_TRUE(write_at(handle, 5, bytes{1, 2, 3}).ok);
    ASSERT_TRUE(write_at(handle, 8, bytes{4, 5}).ok);
    bytes back(7);
    ASSERT_TRUE(read_at(handle, 4, back).ok);
    EXPECT_EQ(back, (bytes{content_[4], 1, 2, 3, 4, 5, content_[10]}));
    bytes one(1);
    ASSERT_TRUE(read_at(handle, 100, one).ok);
    EXPECT_EQ(one[0], content_[100]);
}

// A range that runs past the end moves the bytes up to it, as a driver
// does; the file does not grow.
TEST_F(transfer, RangePastTheEndIsCutThere) {
    const razaziz::device_handle handle = open_device();
    bytes back(10, 0xEE);
    const moved read = read_at(handle, device_size - 4, back);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.count, 4u);
    const moved written = write_at(handle, device_size - 2, bytes(10, 0x77));
    EXPECT_TRUE(written.ok);
    EXPECT_EQ(written.count, 2u);
    EXPECT_EQ(read_file(path_).size(), device_size);
    for (const uint32_t offset : {device_size, device_size + 1, 0xFFFFFFFFu}) {
        const moved beyond = write_at(handle, offset, bytes(1));
        EXPECT_TRUE(beyond.ok) << offset;
        EXPECT_EQ(beyond.count, 0u) << "at the end and past it nothing moves";
    }
    EXPECT_EQ(read_file(path_).size(), device_size);
}

struct call_case {
    const char *what;
    std::deque<int> steps;
    bool ok;
    uint32_t count;
    int calls;
};

void PrintTo(const call_case &c, std::ostream *os) {
    *os << c.what;
}

class interrupted : public transfer, public ::testing::WithParamInterface<call_case> {};

constexpr uint32_t length = 10;

TEST_P(interrupted, ReadCarriesOnOrFails) {
    const call_case c = GetParam();
    const razaziz::device_handle handle = open_device();
    steps = c.steps;
    bytes back(length);
    const moved read = read_at(handle, 100, back);
    EXPECT_EQ(read.ok, c.ok);
    EXPECT_EQ(calls_made, c.calls);
    if (c.ok) {
        EXPECT_EQ(read.count, c.count);
        EXPECT_TRUE(std::equal(back.begin(), back.begin() + static_cast<std::ptrdiff_t>(c.count),
                               content_.begin() + 100));
    }
}

TEST_P(interrupted, WriteCarriesOnOrFails) {
    const call_case c = GetParam();
    const razaziz::device_handle handle = open_device();
    steps = c.steps;
    const bytes data(length, 0x5A);
    const moved written = write_at(handle, 100, data);
    EXPECT_EQ(written.ok, c.ok);
    EXPECT_EQ(calls_made, c.calls);
    if (c.ok) {
        EXPECT_EQ(written.count, c.count);
        const bytes now = read_file(path_);
        EXPECT_TRUE(std::all_of(now.begin() + 100,
                                now.begin() + 100 + static_cast<std::ptrdiff_t>(c.count),
                                [](uint8_t b) { return b == 0x5A; }));
        EXPECT_EQ(now[100 + c.count], content_[100 + c.count]) << "the byte behind";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, interrupted,
    ::testing::Values(
        call_case{"whole", {}, true, length, 1},
        call_case{"interrupted before it moved anything", {-EINTR, -EINTR}, true, length, 3},
        call_case{"short counts", {3, 3, 3}, true, length, 4},
        call_case{"interrupted after a short count", {4, -EINTR}, true, length, 3},
        call_case{"an I/O error after a short count", {4, -EIO}, false, 0, 2},
        call_case{"an I/O error at once", {-EIO}, false, 0, 1},
        call_case{"no space", {-ENOSPC}, false, 0, 1},
        call_case{"the file ends early", {6, 0}, true, 6, 2}),
    by_what());

// A file cut shorter behind the device's back: a read reaching past the new
// end moves what is left, which the library takes for a failed read.
TEST_F(transfer, FileShorterThanAskedEndsTheReadShort) {
    const razaziz::device_handle handle = open_device();
    ASSERT_EQ(truncate(path_.c_str(), 1000), 0);
    bytes back(100);
    const moved read = read_at(handle, 950, back);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.count, 50u);
}

TEST_F(transfer, SyncPutsEveryWriteOnStableStorage) {
    razaziz::device_handle handle = open_device();
    ASSERT_TRUE(write_at(handle, 0, bytes(4)).ok);
    EXPECT_EQ(syncs, 0) << "without the option";
    close(handle);

    handle = open_device("sync");
    ASSERT_TRUE(write_at(handle, 0, bytes(4)).ok);
    ASSERT_TRUE(write_at(handle, 8, bytes(4)).ok);
    bytes back(4);
    ASSERT_TRUE(read_at(handle, 0, back).ok);
    EXPECT_EQ(syncs, 2) << "one per write";

    sync_error = EIO;
    EXPECT_FALSE(write_at(handle, 0, bytes(4)).ok) << "bytes not on storage fail the write";
}

} // namespace
} // namespace file_device_test
