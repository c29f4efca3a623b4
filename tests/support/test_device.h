// The device the library's tests run on, as the test program reaches it:
// the simulated driver, on Linux a device file that the library opens
// through RAZAZIZ_DEVICE, or in the Windows suite built without the patch
// the reference kernel driver (driver_device.h). On Linux the environment
// variable RAZAZIZ_TEST_DEVICE chooses, once per program:
//   (unset)  the simulated driver
//   file     a regular file
//   memfd    an in-memory file (memfd_create), named /proc/self/fd/N
//   mapped   a regular file in the mapped mode (RAZAZIZ_DEVICE_OPTIONS=map)
//   loop     a loop device (a block device, made as root) over a regular file
#pragma once

#include <cstdint>

class test_device {
  public:
    virtual ~test_device() = default;

    // False on a device file and the reference driver, which the
    // simulator's trace, stuck bytes, power, inventory reply and handle
    // count do not reach.
    virtual bool simulated() const = 0;
    // Whether fail_request works: on both drivers, not on a device file.
    virtual bool fails_requests() const = 0;
    // The nth next request of that kind (enum rb24sim_request, GET_SIZE to
    // WRITE), counted from now, fails once: nothing moves.
    virtual void fail_request(uint32_t request, uint32_t nth) const = 0;
    // Whether a device of size bytes can be made: a block device holds
    // whole sectors.
    virtual bool holds(uint32_t) const { return true; }
    // A fresh zeroed device of size bytes: the one the library opens next.
    virtual void attach(uint32_t size) = 0;
    // The device's bytes, untraced, clamped to the device.
    virtual void peek(uint32_t offset, void *dst, uint32_t length) const = 0;
    virtual void poke(uint32_t offset, const void *src, uint32_t length) const = 0;
};

test_device &device_under_test();

// The simulated driver as a test device.
test_device &simulated_device();
