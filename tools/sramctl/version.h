// The versions sramctl tells: its own, the library's (both the project's
// version, as they are built together), and the library's part number and
// revision as vem_sram_inventory reports them.
#pragma once

#include <string>

#include "json_text.h"

namespace sramctl {

// What --version prints: "sramctl 1.0.0" on the first line, as help2man
// and other tools expect, then the library.
std::string version_text();

// The same as the JSON object every --json document carries.
json_object version_json();

} // namespace sramctl
