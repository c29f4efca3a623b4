// The device the inspector shows, in one of two ways:
//   copy    (the default) the image or device file is read, never opened
//           for writing nor locked, into a simulated device that the
//           library then serves; another process may hold the file and
//           work it meanwhile, and refresh() reads it again;
//   held    (--allow-repair) the device itself, selected as check
//           --repair selects it, held as the library holds it (a device
//           file's lock), so that nothing else changes it.
// Either way every read goes through the library, as sramctl's commands
// read. The scan id counts the changes the server has seen, so that a
// repair made from an older view is refused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device.h"

namespace sramctl::inspector {

struct byte_range {
    uint32_t first;
    uint32_t size;
};

class device_view {
  public:
    // Selects the device; no_device and bad_input as select_device.
    device_view(const device_request &request, bool hold);
    ~device_view();
    device_view(const device_view &) = delete;
    device_view &operator=(const device_view &) = delete;

    bool held() const { return fd_ < 0; }
    uint32_t size() const { return size_; }
    uint64_t scan_id() const { return scan_id_; }

    // A copy reads its file again; the ranges that changed (at most
    // range_limit, the last one then reaching to the end of the changes).
    // A held device changes only through the server: nothing.
    std::vector<byte_range> refresh();

    // After the server wrote to the device.
    void changed() { ++scan_id_; }

  private:
    int fd_ = -1; // the file a copy is read from
    uint32_t size_ = 0;
    uint64_t scan_id_ = 1;
};

inline constexpr size_t range_limit = 256;

} // namespace sramctl::inspector
