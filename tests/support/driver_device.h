// The reference kernel driver rb24ram as the device of the Windows suite
// built without the patch: razaziz.dll reaches it through the system's own
// device calls, and the test program shapes and watches it through the
// driver's test codes (driver/rb24ram_test_codes.h) on a handle of its own.
// Its trace, stuck bytes, power and inventory reply are the simulator's
// alone, so the cases that need them skip here.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rb24ram_test_codes.h"
#include "test_device.h"

class driver_device : public test_device {
  public:
    using counts = std::array<uint32_t, RB24RAM_REQUEST_KINDS>;

    bool simulated() const override { return false; }
    bool fails_requests() const override { return true; }
    void fail_request(uint32_t request, uint32_t nth) const override;
    // The driver's bytes refilled with zero, its size set, its counters and
    // pending failures cleared.
    void attach(uint32_t size) override;
    void peek(uint32_t offset, void *dst, uint32_t length) const override;
    void poke(uint32_t offset, const void *src, uint32_t length) const override;

    // The requests of each kind since the last attach (enum rb24ram_request).
    counts counters() const;

    // One control request on the program's own handle: whether the driver
    // took it, and the reply's length in returned.
    bool control(uint32_t code, const std::vector<uint32_t> &words, void *out, uint32_t out_size,
                 uint32_t *returned = nullptr) const;
    bool control(uint32_t code, const void *in, uint32_t in_size, void *out, uint32_t out_size,
                 uint32_t *returned = nullptr) const;
};

driver_device &reference_driver();
