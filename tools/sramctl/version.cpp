/*
 * Reports the versions as text or as JSON, both built on one query of the library. The query runs
 * afresh on each call, and its failure is no error: the text then says the part number and
 * revision are unknown, and the JSON holds nulls.
 */
#include "version.h"

#include <optional>

#include <fmt/format.h>

#include "device.h"
#include "json_text.h"
#include "library_calls.h"
#include "razaziz.h"

namespace sramctl {

namespace {

// The release of the razaziz headers sramctl is built with, which is its own.
constexpr const char *project_version = RAZAZIZ_VERSION_TEXT;

struct library_identity {
    std::string part_number;
    std::string revision;
};

// None when the library cannot open a device to fill the record.
std::optional<library_identity> identify_library() {
    prepare_identification();
    // Zeroed so that a part number the call leaves unfilled reads as empty, which the next test
    // catches.
    sram_inventory record{};
    // A call that succeeds but yields an empty part number counts as no answer too, so a revision
    // is never shown without a part number.
    if (vem_sram_inventory(&record) != 0 || record.library_part_number[0] == '\0')
        return std::nullopt;
    return library_identity{inventory_text(record.library_part_number),
                            inventory_text(record.library_revision)};
}

} // namespace

std::string version_text() {
    const std::optional<library_identity> library = identify_library();
    return fmt::format("sramctl {}\nrazaziz library {}, {}\n", project_version, project_version,
                       library ? fmt::format("part number {}, revision {}", library->part_number,
                                             library->revision)
                               : std::string("part number and revision unknown: no device to "
                                             "ask"));
}

json_object version_json() {
    const std::optional<library_identity> library = identify_library();
    json_object version;
    version.add("sramctl", project_version).add("library", project_version);
    // Both keys are present either way, so the object keeps the same shape whether or not a device
    // answered.
    if (library)
        version.add("library_part_number", library->part_number)
            .add("library_revision", library->revision);
    else
        version.add_null("library_part_number").add_null("library_revision");
    return version;
}

} // namespace sramctl
