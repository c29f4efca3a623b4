// The --json documents of the commands that look at the device, each built
// by one function that the command and sramctl serve's page both call, so
// that the page shows what the command prints. Each configures the library
// for itself; the device is selected already.
#pragma once

#include <cstdint>

#include "json_text.h"
#include "progress.h"
#include "razaziz_layout.h"
#include "razaziz_record.h"

namespace sramctl {

// info's fields.
json_object info_document(uint8_t mode);

// check's fields over the layout (with_repair: check --repair's), and the
// words left damaged.
struct check_outcome {
    json_object document;
    size_t left;
};
check_outcome check_document(razaziz_layout layout, bool with_repair, progress &meter);

// log's fields.
json_object log_document(uint8_t mode);

// record show's fields (the area inside the usable store of mode), and whether a read of the area
// fails.
struct record_outcome {
    json_object document;
    bool read_fails;
};
record_outcome record_show_document(uint8_t mode, const razaziz_record_area &area);

} // namespace sramctl
