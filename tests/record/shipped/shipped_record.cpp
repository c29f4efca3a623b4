/*
 * Fills one static table with the shipped library's functions, each looked up by its own name.
 */
#include "shipped_record.h"

namespace {

record_api api{};

} // namespace

const record_api &load_shipped_record() {
    // Opening again without this would overwrite the only handle to a library still loaded.
    unload_shipped_record();
    open_shipped_library();
#define RAZAZIZ_RECORD_RESOLVE(name)                                                               \
    api.name = reinterpret_cast<decltype(api.name)>(shipped_function(#name));
    RAZAZIZ_RECORD_FUNCTIONS(RAZAZIZ_RECORD_RESOLVE)
#undef RAZAZIZ_RECORD_RESOLVE
    return api;
}

void unload_shipped_record() {
    close_shipped_library();
    // The old pointers led into the closed library; references returned earlier now see null ones.
    api = {};
}
