// The device the library's tests run on, as the test program reaches it:
// the simulated driver, or on Linux a device file that the library opens
// through RAZAZIZ_DEVICE. The environment variable RAZAZIZ_TEST_DEVICE
// chooses, once per program:
//   (unset)  the simulated driver
//   file     a regular file
//   memfd    an in-memory file (memfd_create), named /proc/self/fd/N
//   mapped   a regular file in the mapped mode (RAZAZIZ_DEVICE_OPTIONS=map)
#pragma once

#include <cstdint>

class test_device {
  public:
    virtual ~test_device() = default;

    // False on a device file, which the simulator's trace, faults, stuck
    // bytes, inventory reply and handle count do not reach.
    virtual bool simulated() const = 0;
    // A fresh zeroed device of size bytes: the one the library opens next.
    virtual void attach(uint32_t size) = 0;
    // The device's bytes, untraced, clamped to the device.
    virtual void peek(uint32_t offset, void *dst, uint32_t length) const = 0;
    virtual void poke(uint32_t offset, const void *src, uint32_t length) const = 0;
};

test_device &device_under_test();

// The simulated driver as a test device.
test_device &simulated_device();
