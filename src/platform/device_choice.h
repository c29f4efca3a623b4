// Which backend serves an open of the device (platform/device_backend.h).
#pragma once

#include "platform/device_backend.h"

namespace razaziz {

// Chosen afresh at every open, so a device reopened after a release may be
// another one.
const device_backend &backend_for_open();

#ifndef _WIN32
// The backend that serves on other hosts when no device file is named: the
// folder RAZAZIZ_DEVICE_BACKEND chose in CMake defines it.
extern const device_backend &default_backend;
#endif

} // namespace razaziz
