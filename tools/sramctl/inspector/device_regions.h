// The regions of a device in the layout it is kept in, each at its logical
// offsets and the device bytes that hold them (both copies of every word
// in the mirrored layouts), for the page's map and hex view: the store (or
// each bank), the reserved block, the SAS area with the exception log at
// its start, and each record area the server was given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "json_text.h"
#include "razaziz_layout.h"
#include "razaziz_record.h"

namespace sramctl::inspector {

struct region_span {
    uint32_t first;
    uint32_t size;
};

struct device_region {
    std::string name; // "bank B", "SAS area", "record 0x1000", ...
    const char *kind; // "store", "reserved_block", "sas_area", "exception_log", "record"
    unsigned bank;
    region_span logical;
    region_span device;
};

// Outermost first: a region lies inside the ones before it of its bank.
std::vector<device_region> device_regions(razaziz_layout layout, uint32_t device_size,
                                          const std::vector<razaziz_record_area> &records);

json_list regions_json(const std::vector<device_region> &regions);

} // namespace sramctl::inspector
