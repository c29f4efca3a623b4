// The system calls that move a device file's bytes, put them on stable
// storage or check the file's size before a write. The backend makes them
// through this table so that a test can stand in for them and interrupt
// them, cut them short or make them fail on purpose.
#pragma once

#include <cstddef>
#include <sys/stat.h>
#include <sys/types.h>

namespace razaziz::file_device {

struct system_calls {
    ssize_t (*pread)(int fd, void *buffer, size_t length, off_t offset);
    ssize_t (*pwrite)(int fd, const void *buffer, size_t length, off_t offset);
    int (*fdatasync)(int fd);
    int (*msync)(void *address, size_t length, int flags);
    int (*fstat)(int fd, struct stat *status);
};

// The system's own calls unless a test replaced them.
extern system_calls calls;

} // namespace razaziz::file_device
