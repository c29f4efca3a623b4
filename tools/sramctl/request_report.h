// What --verbose tells at the end of a run: the requests the device had,
// by kind, and the bytes they moved; as a line on standard error, or as a
// field of the --json document.
#pragma once

#include <string>

#include "device.h"
#include "json_text.h"

namespace sramctl {

// "requests to image x.img: open 1, get size 3, ...; 64.0 KiB read (65536
// bytes), 0 B written (0 bytes)", with a line end.
std::string requests_text(const device_requests &told);

json_object requests_json(const device_requests &told);

// The device as the JSON document tells it: {"kind": "image", "path": "sram.img"}.
json_object device_json(const device_name &name);

} // namespace sramctl
