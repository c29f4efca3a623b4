// The device the inspector shows, in one of three ways:
//   image   (an image, by default) attached read-only as the commands
//           that look attach it; another process may work the same file
//           meanwhile, and refresh() sees its changes by the file's
//           modification time and attaches it again;
//   copy    (a device file, by default) the file is read, never opened
//           for writing nor locked, into a simulated device that the
//           library then serves, since the library locks a device file
//           it opens and another process may hold it; refresh() reads it
//           again and compares;
//   held    (--allow-repair) the device itself, selected as check
//           --repair selects it, held as the library holds it (a device
//           file's lock), so that nothing else changes it.
// Every read goes through the library, as sramctl's commands read. The
// scan id counts the changes the server has seen, so that a repair made
// from an older view is refused.
#pragma once

#include <cstdint>
#include <ctime>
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

    bool held() const { return way_ == way::held; }
    uint32_t size() const { return size_; }
    uint64_t scan_id() const { return scan_id_; }

    // Whether the device changed since it was last looked at, and where
    // where that is known: a copy reads its file again and tells the
    // ranges (at most range_limit, the last one then reaching to the end
    // of the changes); an image tells that it changed. A held device
    // changes only through the server: never.
    struct refreshed {
        bool changed;
        std::vector<byte_range> ranges;
    };
    refreshed refresh();

    // After the server wrote to the device.
    void changed() { ++scan_id_; }

  private:
    enum class way { image, copy, held };
    void open_copy(const named_file &file);
    std::vector<byte_range> refresh_copy();
    bool image_changed();

    way way_;
    std::string path_;
    int fd_ = -1; // the file a copy is read from, or the image watched
    struct timespec modified_ {};
    uint32_t size_ = 0;
    uint64_t scan_id_ = 1;
};

inline constexpr size_t range_limit = 256;

} // namespace sramctl::inspector
