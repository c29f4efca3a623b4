// Windows build: the shipped razaziz.dll, loaded from beside this program,
// its device calls routed as the program's device_calls file does.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "device_calls.h"
#include "library.h"

namespace {

HMODULE module = nullptr;
razaziz_api api{};

[[noreturn]] void fail(const char *what, const char *detail = "") {
    std::fprintf(stderr, "loading razaziz.dll: %s%s\n", what, detail);
    std::fflush(stderr);
    std::abort();
}

// razaziz.dll beside this program, not whatever the search order finds.
std::string library_path() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        fail("cannot locate the test program");
    std::string dir(path, n);
    const size_t slash = dir.find_last_of("\\/");
    dir.resize(slash == std::string::npos ? 0 : slash + 1);
    return dir + "razaziz.dll";
}

} // namespace

const razaziz_api &load_razaziz() {
    unload_razaziz();
    const std::string path = library_path();
    module = LoadLibraryA(path.c_str());
    if (module == nullptr)
        fail("LoadLibraryA failed for ", path.c_str());
    route_device_calls(module);
#define RAZAZIZ_RESOLVE(name)                                                                      \
    api.name = reinterpret_cast<decltype(api.name)>(                                               \
        reinterpret_cast<void *>(GetProcAddress(module, #name)));                                  \
    if (api.name == nullptr)                                                                       \
        fail("no export ", #name);
    RAZAZIZ_FUNCTIONS(RAZAZIZ_RESOLVE)
#undef RAZAZIZ_RESOLVE
    return api;
}

void unload_razaziz() {
    if (module == nullptr)
        return;
    // The next load must start from a zero state: the DLL must really go.
    if (!FreeLibrary(module))
        fail("FreeLibrary failed");
    module = nullptr;
    api = {};
    if (GetModuleHandleA("razaziz.dll") != nullptr)
        fail("razaziz.dll stayed loaded after FreeLibrary");
}
