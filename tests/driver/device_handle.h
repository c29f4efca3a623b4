// A handle of the device opened with the access a case chooses, and the
// system's answer to a request on it (0, or GetLastError's code), for the
// cases that look at who may do what. The stand a case needs is named by
// RB24RAM_STAND, which tests/driver/driver_cases.sh sets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

class device_handle {
  public:
    explicit device_handle(DWORD access);
    ~device_handle();
    device_handle(const device_handle &) = delete;
    device_handle &operator=(const device_handle &) = delete;

    bool opened() const { return handle_ != INVALID_HANDLE_VALUE; }
    // The error of one control request (0 when it succeeded); the reply in
    // out, cut to its length.
    DWORD control(uint32_t code, const std::vector<uint8_t> &in,
                  std::vector<uint8_t> *out = nullptr, uint32_t out_size = 0) const;
    DWORD write(uint32_t offset, const std::vector<uint8_t> &data) const;
    // The bytes a read from offset gave, empty after an error.
    std::vector<uint8_t> read(uint32_t offset, uint32_t length) const;
    uint32_t size() const;

  private:
    bool set_offset(uint32_t offset) const;
    HANDLE handle_;
};

// The input of a control request: little-endian words, then bytes.
std::vector<uint8_t> words(const std::vector<uint32_t> &values,
                           const std::vector<uint8_t> &bytes = {});

// Whether the driver runs as the stand of that name; a case for another
// stand skips.
bool on_stand(const char *name);
std::string environment(const char *name);
