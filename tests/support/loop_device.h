// A loop device: a real block device over a backing file, for the cases
// that need one. Made as root through /dev/loop-control, and detached by
// the kernel once the last descriptor of it is closed.
#pragma once

#include <string>

class loop_device {
  public:
    loop_device() = default;
    ~loop_device();
    loop_device(const loop_device &) = delete;
    loop_device &operator=(const loop_device &) = delete;

    // A new loop device over the file at backing, of its size in whole
    // 512-byte sectors; the one held before is let go. False, with why set,
    // when none can be made (not root, no loop driver).
    bool attach(const std::string &backing, std::string &why);
    // Lets the device go: the kernel detaches it when nobody else holds it.
    void release();

    const std::string &path() const { return path_; }
    int fd() const { return fd_; } // the device, open for reading and writing

  private:
    std::string path_;
    int fd_ = -1;
};

// Whether loop devices can be made here; why tells when not.
bool loop_devices_available(std::string &why);
