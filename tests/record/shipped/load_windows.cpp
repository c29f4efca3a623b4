// Windows build: razaziz_record.dll beside this program imports razaziz.dll,
// which the loader finds already loaded (its device calls routed as
// load_razaziz left them), so both share one state.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "shipped_record.h"

namespace {

constexpr char dll_name[] = "razaziz_record.dll";

HMODULE module = nullptr;

[[noreturn]] void fail(const char *what, const char *detail = "") {
    std::fprintf(stderr, "%s: %s%s\n", dll_name, what, detail);
    std::fflush(stderr);
    std::abort();
}

} // namespace

void open_shipped_library() {
    // The program's own folder comes first in the search order.
    module = LoadLibraryA(dll_name);
    if (module == nullptr)
        fail("LoadLibraryA failed");
}

void *shipped_function(const char *name) {
    void *function = reinterpret_cast<void *>(GetProcAddress(module, name));
    if (function == nullptr)
        fail("no export ", name);
    return function;
}

void close_shipped_library() {
    if (module == nullptr)
        return;
    // Its hold on razaziz.dll must go before razaziz.dll is unloaded.
    if (!FreeLibrary(module) || GetModuleHandleA(dll_name) != nullptr)
        fail("FreeLibrary left it loaded");
    module = nullptr;
}
