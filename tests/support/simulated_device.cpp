/*
 * Carries the tests' device interface over to the rb24sim calls. The object holds no state: bytes,
 * trace and faults live in the simulator, so one instance serves every caller, and const methods
 * such as poke still change the device.
 */
#include <gtest/gtest.h>

#include "rb24sim.h"
#include "test_device.h"

namespace {

class simulated_driver : public test_device {
  public:
    bool simulated() const override { return true; }
    bool fails_requests() const override { return true; }

    void fail_request(uint32_t request, uint32_t nth) const override {
        rb24sim_inject(request, nth, RB24SIM_FAIL, 0);
    }

    // Forgets the trace and the faults of the device before.
    void attach(uint32_t size) override {
        // A failed assertion returns here, leaving faults and trace uncleared.
        ASSERT_EQ(rb24sim_attach(size), 0);
        rb24sim_clear_faults();
        rb24sim_clear_trace();
    }

    void peek(uint32_t offset, void *dst, uint32_t length) const override {
        rb24sim_peek(offset, dst, length);
    }
    void poke(uint32_t offset, const void *src, uint32_t length) const override {
        rb24sim_poke(offset, src, length);
    }
};

} // namespace

test_device &simulated_device() {
    static simulated_driver device;
    return device;
}
