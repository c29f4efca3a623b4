// Host build: librazaziz_record.so names librazaziz.so, which the loader
// finds already loaded from the same file, so both share one state.
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

#include "shipped_record.h"

namespace {

void *handle = nullptr;
record_api api{};

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "loading %s: %s\n", RAZAZIZ_RECORD_LIBRARY_PATH, what);
    std::abort();
}

} // namespace

const record_api &load_shipped_record() {
    unload_shipped_record();
    handle = dlopen(RAZAZIZ_RECORD_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        fail(dlerror());
#define RAZAZIZ_RECORD_RESOLVE(name)                                                               \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(handle, #name));                         \
    if (api.name == nullptr)                                                                       \
        fail(#name);
    RAZAZIZ_RECORD_FUNCTIONS(RAZAZIZ_RECORD_RESOLVE)
#undef RAZAZIZ_RECORD_RESOLVE
    return api;
}

void unload_shipped_record() {
    if (handle != nullptr)
        dlclose(handle);
    handle = nullptr;
    api = {};
}
