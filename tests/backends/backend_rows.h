// The rows of the backend suite (backend_promises_test.cpp): each backend of
// src/platform, with a way to stand up a device of it and to look at that
// device's bytes past the backend. A row is a struct of these members, and
// a new backend adds one to the list at the end of this file:
//
//   name                   the backend's folder, which its table names
//   backend()              its table
//   stand_up(content, why) a device holding content that the next open
//                          reaches; false with why when none can be made
//                          here (the case then skips with that reason)
//   tear_down()            no device any more: the next open fails
//   device_bytes()         the device's bytes now, read past the backend
//   make_transfers_fail(why)  the next transfer fails; false with why
//                          where the row cannot make one fail
//   make_next_read_short(count, why)  the next read moves only count
//                          bytes; false with why where it cannot be made
#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "loop_device.h"
#include "platform/device_backend.h"
#include "platform/file_device/system_calls.h"

namespace backend_rows {

using bytes = std::vector<uint8_t>;

// The RB24 driver backend, its Windows device calls answered by the
// simulated driver.
struct rb24_driver_on_simulator {
    static constexpr const char *name = "rb24_driver";
    static const razaziz::device_backend &backend();
    bool stand_up(const bytes &content, std::string &why);
    void tear_down();
    bytes device_bytes() const;
    bool make_transfers_fail(std::string &why);
    bool make_next_read_short(uint32_t count, std::string &why);

  private:
    uint32_t size_ = 0;
};

// The file device backend on a file in a folder of its own: kept by
// pread/pwrite, or mapped (RAZAZIZ_DEVICE_OPTIONS=map), or a loop device
// over the file (made as root; elsewhere its cases skip).
class file_device_row {
  public:
    static constexpr const char *name = "file_device";
    static const razaziz::device_backend &backend();
    void tear_down();
    bytes device_bytes() const;
    bool make_next_read_short(uint32_t, std::string &why) {
        why = "the file device carries on after a short system call: its only short transfer "
              "is one that runs past the end";
        return false;
    }

  protected:
    // A file of the row's folder holding content; false with why when it
    // cannot be written.
    bool write_file(const bytes &content, std::string &why);
    // The device file the backend opens next, with its options (null: none).
    void name_device(const std::string &path, const char *options);
    // pread and pwrite fail (EIO) until tear_down.
    void fail_system_transfers();

    std::string file_;

  private:
    std::string folder_;
    std::string device_;
    razaziz::file_device::system_calls saved_calls_ = razaziz::file_device::calls;
};

struct file_device_by_pread : file_device_row {
    bool stand_up(const bytes &content, std::string &why) {
        if (!write_file(content, why))
            return false;
        name_device(file_, nullptr);
        return true;
    }
    bool make_transfers_fail(std::string &) {
        fail_system_transfers();
        return true;
    }
};

struct file_device_mapped : file_device_row {
    bool stand_up(const bytes &content, std::string &why) {
        if (!write_file(content, why))
            return false;
        name_device(file_, "map");
        return true;
    }
    // The file cut to nothing under the open map: its pages are gone, and a
    // load or store of them faults, which the backend reports as a failure.
    bool make_transfers_fail(std::string &why);
};

struct file_device_on_loop_device : file_device_row {
    bool stand_up(const bytes &content, std::string &why);
    void tear_down() {
        loop_.release();
        file_device_row::tear_down();
    }
    bool make_transfers_fail(std::string &) {
        fail_system_transfers();
        return true;
    }

  private:
    loop_device loop_;
};

// The null backend: no device, so stand_up never succeeds.
struct null_device_row {
    static constexpr const char *name = "null_device";
    static const razaziz::device_backend &backend();
    bool stand_up(const bytes &, std::string &why) {
        why = "the null backend has no device";
        return false;
    }
    void tear_down() {}
    bytes device_bytes() const { return {}; }
    bool make_transfers_fail(std::string &why) { return stand_up({}, why); }
    bool make_next_read_short(uint32_t, std::string &why) { return stand_up({}, why); }
};

using rows = ::testing::Types<rb24_driver_on_simulator, file_device_by_pread, file_device_mapped,
                              file_device_on_loop_device, null_device_row>;

} // namespace backend_rows
