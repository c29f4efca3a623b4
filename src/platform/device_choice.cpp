// The backend of every open, from a table of rows tried in order: the
// first whose test holds serves. device_backend.h tells how a new backend
// joins them.
//
//   Windows     the RB24 driver, always: the DLL reads no environment
//               variable, so a production machine can never be pointed at
//               a file by accident.
//   other hosts the device file that RAZAZIZ_DEVICE names, when it names
//               one; else the default backend that RAZAZIZ_DEVICE_BACKEND
//               chose in CMake: rb24_driver (the RB24 driver's protocol,
//               answered by the simulated driver librb24sim) or null_device.
#include "platform/device_choice.h"

#ifdef _WIN32
#include "platform/rb24_driver/rb24_driver.h"
#else
#include "platform/file_device/file_device.h"
#endif

namespace razaziz {

namespace {

// The last row has no test: it serves when no row before it does.
struct choice {
    bool (*serves)();
    const device_backend &backend;
};

} // namespace

const device_backend &backend_for_open() {
#ifdef _WIN32
    const choice choices[] = {{nullptr, rb24_driver::backend}};
#else
    const choice choices[] = {{file_device::named, file_device::backend},
                              {nullptr, default_backend}};
#endif
    const choice *row = choices;
    while (row->serves != nullptr && !row->serves())
        ++row;
    return row->backend;
}

} // namespace razaziz
