// Power to the simulated device. A test may let the device take only so
// many more bytes of writes: the write that reaches the limit stores its
// bytes up to it and fails, and from then on the device has no power and
// answers nothing until power returns.
#pragma once

#include <cstdint>

namespace rb24sim {

class power_supply {
  public:
    void cut_after(uint32_t bytes) {
        limited_ = true;
        budget_ = bytes;
    }

    void restore() {
        on_ = true;
        limited_ = false;
    }

    bool on() const { return on_; }

    // How many of length bytes a write stores; a write cut short switches
    // the power off.
    uint32_t admit_write(uint32_t length) {
        if (!limited_ || length <= budget_) {
            budget_ -= limited_ ? length : 0;
            return length;
        }
        const uint32_t stored = budget_;
        budget_ = 0;
        on_ = false;
        return stored;
    }

  private:
    bool on_ = true;
    bool limited_ = false;
    uint32_t budget_ = 0;
};

} // namespace rb24sim
