// Host build: librazaziz.so reaches the simulated driver by itself, through
// librb24sim.so, which this program links too, so both see one device.
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

#include "library.h"

namespace {

void *handle = nullptr;
razaziz_api api{};

[[noreturn]] void fail(const char *what) {
    std::fprintf(stderr, "loading %s: %s\n", RAZAZIZ_LIBRARY_PATH, what);
    std::abort();
}

} // namespace

const razaziz_api &load_razaziz() {
    unload_razaziz();
    handle = dlopen(RAZAZIZ_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        fail(dlerror());
#define RAZAZIZ_RESOLVE(name)                                                                      \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(handle, #name));                         \
    if (api.name == nullptr)                                                                       \
        fail(#name);
    RAZAZIZ_FUNCTIONS(RAZAZIZ_RESOLVE)
#undef RAZAZIZ_RESOLVE
    return api;
}

void unload_razaziz() {
    if (handle != nullptr)
        dlclose(handle);
    handle = nullptr;
    api = {};
}
