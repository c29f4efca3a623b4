/*
 * Gives the tests a device made of a plain file, an in-memory file or a loop device, as the
 * constructor's kind decides. Each attach drops the previous device, makes a zeroed one of the
 * wanted size and publishes its path in RAZAZIZ_DEVICE, so it must come before the library opens
 * the device. peek and poke go through the descriptor kept in fd_, beside whatever the library has
 * open, and need an attach first. On a loop device fd_ is only borrowed from loop_, which closes
 * it.
 */
#include "device_file.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A block device holds whole sectors.
constexpr uint32_t sector_size = 512;

[[noreturn]] void give_up(const std::string &why) {
    std::fprintf(stderr, "RAZAZIZ_TEST_DEVICE=loop: %s\n", why.c_str());
    std::abort();
}

} // namespace

device_file::device_file(const std::string &kind)
    : in_memory_(kind == "memfd"), mapped_(kind == "mapped"), on_loop_(kind == "loop") {
    if (kind != "file" && kind != "memfd" && kind != "mapped" && kind != "loop") {
        std::fprintf(stderr, "RAZAZIZ_TEST_DEVICE=%s: give file, memfd, mapped or loop\n",
                     kind.c_str());
        std::abort();
    }
    std::string why;
    if (on_loop_ && !loop_devices_available(why))
        give_up(why);
    // A loop device's backing file in memory where there is a tmpfs: the
    // library's writes to a block device wait for the device, which then
    // costs no disk.
    const std::filesystem::path folder = on_loop_ && access("/dev/shm", W_OK) == 0
                                             ? std::filesystem::path("/dev/shm")
                                             : std::filesystem::temp_directory_path();
    // mkdtemp overwrites the X's in place, so the string holds the real folder name only after the
    // call.
    std::string pattern = (folder / "razaziz_device_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("razaziz_device folder");
        std::abort();
    }
    folder_ = pattern;
    // Set in the other modes too, so that options inherited from the environment do not reach the
    // library.
    setenv("RAZAZIZ_DEVICE_OPTIONS", mapped_ ? "map" : "", 1);
}

device_file::~device_file() {
    // The image must be unlinked first, since rmdir removes only an empty folder.
    drop();
    rmdir(folder_.c_str());
}

void device_file::drop() {
    // loop_ owns the descriptor here; closing fd_ as well would close the same number twice.
    if (on_loop_)
        loop_.release();
    else if (fd_ >= 0)
        close(fd_);
    if (!in_memory_ && !path_.empty())
        unlink(path_.c_str());
    fd_ = -1;
    path_.clear();
}

void device_file::attach(uint32_t size) {
    drop();
    if (in_memory_) {
        // Without MFD_CLOEXEC: a child of the test keeps the same /proc/self/fd/N.
        fd_ = memfd_create("razaziz_device", 0);
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    } else {
        path_ = folder_ + "/device.img";
        // drop has unlinked the last image, so with O_EXCL a file still there fails the attach
        // instead of lending it old bytes.
        fd_ = open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    }
    ASSERT_GE(fd_, 0) << path_;
    // Growing an empty file fills it with zeros. This comes before the loop device is made, which
    // takes its size from the file.
    ASSERT_EQ(ftruncate(fd_, size), 0);
    size_ = size;
    if (on_loop_) {
        // loop_ opens the backing file by path itself; from here on fd_ is the block device, not
        // the file.
        close(fd_);
        std::string why;
        if (!loop_.attach(path_, why))
            give_up(why);
        fd_ = loop_.fd();
    }
    setenv("RAZAZIZ_DEVICE", on_loop_ ? loop_.path().c_str() : path_.c_str(), 1);
}

bool device_file::holds(uint32_t size) const {
    // 65536 is 128 sectors and fits; 1000 does not divide by 512 and is refused on a loop device.
    return !on_loop_ || size % sector_size == 0;
}

uint32_t device_file::clamped(uint32_t offset, uint32_t length) const {
    if (offset >= size_)
        return 0;
    // Subtracting avoids the wraparound that offset + length could have. With 65536 bytes, offset
    // 65530 and length 10 give 6.
    return length < size_ - offset ? length : size_ - offset;
}

void device_file::peek(uint32_t offset, void *dst, uint32_t length) const {
    // What lies past the end is not read, and that part of dst keeps its old contents.
    const uint32_t n = clamped(offset, length);
    ASSERT_EQ(pread(fd_, dst, n, offset), static_cast<ssize_t>(n));
}

void device_file::poke(uint32_t offset, const void *src, uint32_t length) const {
    const uint32_t n = clamped(offset, length);
    ASSERT_EQ(pwrite(fd_, src, n, offset), static_cast<ssize_t>(n));
}

void device_file::fail_request(uint32_t request, uint32_t nth) const {
    ADD_FAILURE() << "a device file cannot fail request " << request << " (nth " << nth
                  << "): the case wants RAZAZIZ_NEEDS_FAULTS";
}
