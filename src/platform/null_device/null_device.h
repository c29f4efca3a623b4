// The null backend: no device. Every open fails, so the library gives the
// results razaziz.h documents without a device. The least a backend is: a
// new one starts from this folder.
#pragma once

#include "platform/device_backend.h"

namespace razaziz::null_device {

extern const device_backend backend;

} // namespace razaziz::null_device
