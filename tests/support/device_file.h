// A device file of the tests: a fresh zeroed file for every attach, named
// to the library by RAZAZIZ_DEVICE (and RAZAZIZ_DEVICE_OPTIONS for the
// mapped mode), or a fresh loop device over such a file. The test program
// holds it open to peek and poke.
#pragma once

#include <string>

#include "loop_device.h"
#include "test_device.h"

class device_file : public test_device {
  public:
    // kind: "file", "memfd", "mapped" or "loop"; any other aborts the
    // program, and so does "loop" where no loop device can be made.
    explicit device_file(const std::string &kind);
    ~device_file() override;
    device_file(const device_file &) = delete;
    device_file &operator=(const device_file &) = delete;

    bool simulated() const override { return false; }
    bool fails_requests() const override { return false; }
    void fail_request(uint32_t request, uint32_t nth) const override;
    bool holds(uint32_t size) const override;
    void attach(uint32_t size) override;
    void peek(uint32_t offset, void *dst, uint32_t length) const override;
    void poke(uint32_t offset, const void *src, uint32_t length) const override;

  private:
    void drop();
    uint32_t clamped(uint32_t offset, uint32_t length) const;

    bool in_memory_;
    bool mapped_;
    bool on_loop_;
    loop_device loop_;
    std::string folder_;
    std::string path_;
    int fd_ = -1;
    uint32_t size_ = 0;
};
