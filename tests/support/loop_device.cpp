/*
 * Makes a block device over a file by asking the kernel for a free loop number, opening that
 * device and configuring it with the backing file. The open descriptor is what keeps the device
 * alive, so release only has to close it. Failures come back as text in why.
 */
#include "loop_device.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Reads errno, so it has to be called before anything else, such as close, can change it.
std::string failed(const char *what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// A free loop device's number, or -1.
int free_device(std::string &why) {
    const int control = open("/dev/loop-control", O_RDWR | O_CLOEXEC);
    if (control < 0) {
        why = failed("/dev/loop-control");
        return -1;
    }
    const int number = ioctl(control, LOOP_CTL_GET_FREE);
    if (number < 0)
        why = failed("LOOP_CTL_GET_FREE");
    close(control);
    return number;
}

} // namespace

loop_device::~loop_device() {
    release();
}

void loop_device::release() {
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    path_.clear();
}

bool loop_device::attach(const std::string &backing, std::string &why) {
    release();
    const int file = open(backing.c_str(), O_RDWR | O_CLOEXEC);
    if (file < 0) {
        why = failed(backing.c_str());
        return false;
    }
    // Another process may take the free device first: then ask again.
    for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
        const int number = free_device(why);
        if (number < 0)
            break;
        const std::string path = "/dev/loop" + std::to_string(number);
        const int device = open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (device < 0) {
            why = failed(path.c_str());
            continue;
        }
        // The zeroed fields leave offset and size limit at 0, which maps the whole file.
        loop_config config{};
        config.fd = static_cast<uint32_t>(file);
        // Autoclear has the kernel detach the device at its last close, so no explicit detach is
        // needed.
        config.info.lo_flags = LO_FLAGS_AUTOCLEAR;
        if (ioctl(device, LOOP_CONFIGURE, &config) == 0) {
            fd_ = device;
            path_ = path;
        } else {
            why = failed("LOOP_CONFIGURE");
            close(device);
        }
    }
    // The configured device holds its own reference to the backing file.
    close(file);
    // The descriptor decides, not why, which may still hold the message of an earlier attempt.
    return fd_ >= 0;
}

bool loop_devices_available(std::string &why) {
    if (geteuid() != 0) {
        why = "loop devices are made as root";
        return false;
    }
    // Only finds a number and reserves nothing, so a later attach can still fail.
    return free_device(why) >= 0;
}
