/*
 * Mounts a size-limited tmpfs and can use up its space until a write fails with ENOSPC. The mount
 * point kept in path_ links the steps: mount sets it on success, fill builds its file name from
 * it, and unmount clears it, so a repeated unmount does nothing.
 */
#include "small_file_system.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace file_device_test {

small_file_system::~small_file_system() {
    unmount();
}

void small_file_system::unmount() {
    if (!path_.empty())
        umount2(path_.c_str(), MNT_DETACH);
    path_.clear();
}

bool small_file_system::mount(const std::string &folder, uint64_t bytes, std::string &why) {
    // A folder that already exists is accepted and mounted over.
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        why = folder + ": " + std::strerror(errno);
        return false;
    }
    const std::string size = "size=" + std::to_string(bytes);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) != 0) {
        why = "cannot mount a tmpfs: " + std::string(std::strerror(errno));
        return false;
    }
    path_ = folder;
    return true;
}

void small_file_system::fill() const {
    const std::string filler = path_ + "/filler";
    // O_EXCL makes a second fill on the same mount fail here, as the filler already exists.
    const int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << filler;
    const std::vector<uint8_t> block(4096, 0xFF);
    ssize_t n = 0;
    // A short count still continues the loop; only 0 or -1 ends it.
    while ((n = write(fd, block.data(), block.size())) > 0) {
    }
    // Saved first, because close may change errno.
    const int error = errno;
    close(fd);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(error, ENOSPC) << "the file system is full";
}

} // namespace file_device_test
