// Host build: librazaziz_record.so names librazaziz.so, which the loader
// finds already loaded from the same file, so both share one state.
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

#include "shipped_record.h"

namespace {

void *handle = nullptr;

[[noreturn]] void fail(const char *what, const char *detail) {
    std::fprintf(stderr, "%s %s: %s\n", what, RAZAZIZ_RECORD_LIBRARY_PATH, detail);
    std::abort();
}

} // namespace

void open_shipped_library() {
    handle = dlopen(RAZAZIZ_RECORD_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        fail("loading", dlerror());
}

void *shipped_function(const char *name) {
    void *function = dlsym(handle, name);
    if (function == nullptr)
        fail("no such function in", name);
    return function;
}

void close_shipped_library() {
    if (handle != nullptr)
        dlclose(handle);
    handle = nullptr;
}
