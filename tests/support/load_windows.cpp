// Windows build: the shipped razaziz.dll, loaded from beside this program,
// with its device calls redirected to the simulated driver linked into this
// program. Entries of the DLL's import address table are replaced by shims:
//   KERNEL32's five device calls  go to the simulated driver;
//   msvcrt's heap calls           are counted, so that memory the library
//                                 still holds when it is unloaded is freed
//                                 (a 32-bit process runs out of address
//                                 space after a few hundred loads otherwise).
// The critical sections stay the real ones.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

#include "library.h"
#include "rb24sim_driver.h"

namespace {

HMODULE module = nullptr;
razaziz_api api{};

[[noreturn]] void fail(const char *what, const char *detail = "") {
    std::fprintf(stderr, "loading razaziz.dll: %s%s\n", what, detail);
    std::fflush(stderr);
    std::abort();
}

// ---- Device calls -------------------------------------------------------

intptr_t sim_handle(HANDLE handle) {
    return reinterpret_cast<intptr_t>(handle);
}

HANDLE WINAPI shim_CreateFileA(LPCSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD,
                               HANDLE) {
    const intptr_t handle = rb24sim_driver_open(path);
    return handle > 0 ? reinterpret_cast<HANDLE>(handle) : INVALID_HANDLE_VALUE;
}

// DWORD is unsigned long here and the driver counts in uint32_t: the count
// passes through a local, and a null pointer stays null.
class count_out {
  public:
    explicit count_out(LPDWORD target) : target_(target), value_(target ? *target : 0) {}
    ~count_out() {
        if (target_ != nullptr)
            *target_ = value_;
    }
    count_out(const count_out &) = delete;
    count_out &operator=(const count_out &) = delete;
    uint32_t *get() { return target_ != nullptr ? &value_ : nullptr; }

  private:
    LPDWORD target_;
    uint32_t value_;
};

BOOL WINAPI shim_DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD in_size, LPVOID out,
                                 DWORD out_size, LPDWORD returned, LPOVERLAPPED) {
    count_out n(returned);
    return rb24sim_driver_ioctl(sim_handle(device), code, in, in_size, out, out_size, n.get());
}

BOOL WINAPI shim_ReadFile(HANDLE file, LPVOID buffer, DWORD length, LPDWORD count, LPOVERLAPPED) {
    count_out n(count);
    return rb24sim_driver_read(sim_handle(file), buffer, length, n.get());
}

BOOL WINAPI shim_WriteFile(HANDLE file, LPCVOID buffer, DWORD length, LPDWORD count, LPOVERLAPPED) {
    count_out n(count);
    return rb24sim_driver_write(sim_handle(file), buffer, length, n.get());
}

BOOL WINAPI shim_CloseHandle(HANDLE object) {
    return rb24sim_driver_close(sim_handle(object));
}

// ---- Heap calls ---------------------------------------------------------

// The blocks the loaded library holds. Blocks its runtime took while it
// started, before the shims were in place, are not here and not freed.
class live_blocks {
  public:
    live_blocks() { InitializeCriticalSection(&lock_); }
    ~live_blocks() = delete; // lives as long as the process
    live_blocks(const live_blocks &) = delete;
    live_blocks &operator=(const live_blocks &) = delete;

    void add(void *block) {
        if (block == nullptr)
            return;
        EnterCriticalSection(&lock_);
        blocks_.insert(block);
        LeaveCriticalSection(&lock_);
    }
    void remove(void *block) {
        EnterCriticalSection(&lock_);
        blocks_.erase(block);
        LeaveCriticalSection(&lock_);
    }
    void free_all() {
        EnterCriticalSection(&lock_);
        for (void *block : blocks_)
            std::free(block);
        blocks_.clear();
        LeaveCriticalSection(&lock_);
    }

  private:
    CRITICAL_SECTION lock_;
    std::unordered_set<void *> blocks_;
};

live_blocks &heap() {
    static live_blocks *blocks = new live_blocks;
    return *blocks;
}

void *__cdecl shim_malloc(size_t size) {
    void *block = std::malloc(size);
    heap().add(block);
    return block;
}

void *__cdecl shim_calloc(size_t count, size_t size) {
    void *block = std::calloc(count, size);
    heap().add(block);
    return block;
}

void *__cdecl shim_realloc(void *block, size_t size) {
    if (block != nullptr)
        heap().remove(block);
    void *moved = std::realloc(block, size);
    // Failed: the old block is still there. realloc(block, 0) freed it.
    heap().add(moved != nullptr || size == 0 ? moved : block);
    return moved;
}

void __cdecl shim_free(void *block) {
    if (block != nullptr)
        heap().remove(block);
    std::free(block);
}

// ---- Import address table -----------------------------------------------

struct redirect {
    const char *name;
    FARPROC shim;
    bool required;
    FARPROC real; // the exporter's own address, to recognise entries without names
    bool done;
};

template <typename Function> FARPROC as_farproc(Function *function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void *>(function));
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

void store(FARPROC *slot, FARPROC value) {
    DWORD old = 0;
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old))
        fail("cannot unprotect the import address table");
    *slot = value;
    DWORD ignored = 0;
    VirtualProtect(slot, sizeof *slot, old, &ignored);
}

// The name an entry imports, or null when it imports by ordinal.
const char *import_name(uint8_t *base, const IMAGE_THUNK_DATA *lookup) {
    if (IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal))
        return nullptr;
    const auto *by_name =
        reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + lookup->u1.AddressOfData);
    return reinterpret_cast<const char *>(by_name->Name);
}

// Replaces the DLL's entries for one exporter: by the names of the lookup
// table where it has one, else by the address already bound.
template <size_t N> void redirect_imports(HMODULE dll, const char *exporter, redirect (&calls)[N]) {
    HMODULE from = GetModuleHandleA(exporter);
    if (from == nullptr)
        fail("not loaded: ", exporter);
    for (redirect &call : calls)
        call.real = GetProcAddress(from, call.name);

    auto *base = reinterpret_cast<uint8_t *>(dll);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0)
        fail("the DLL has no import table");

    for (auto *desc = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + dir.VirtualAddress);
         desc->Name != 0; ++desc) {
        if (_stricmp(reinterpret_cast<const char *>(base + desc->Name), exporter) != 0)
            continue;
        auto *slot = reinterpret_cast<FARPROC *>(base + desc->FirstThunk);
        const bool named = desc->OriginalFirstThunk != 0;
        const auto *lookup =
            named ? reinterpret_cast<const IMAGE_THUNK_DATA *>(base + desc->OriginalFirstThunk)
                  : nullptr;
        for (; *slot != nullptr; ++slot) {
            const char *name = named ? import_name(base, lookup++) : nullptr;
            for (redirect &call : calls) {
                const bool match = named ? name != nullptr && std::strcmp(name, call.name) == 0
                                         : call.real != nullptr && *slot == call.real;
                if (match) {
                    store(slot, call.shim);
                    call.done = true;
                    break;
                }
            }
        }
    }
    for (const redirect &call : calls)
        if (call.required && !call.done)
            fail(exporter, (std::string(" import not found: ") + call.name).c_str());
}

void redirect_library_calls(HMODULE dll) {
    redirect device[] = {
        {"CreateFileA", as_farproc(&shim_CreateFileA), true, nullptr, false},
        {"DeviceIoControl", as_farproc(&shim_DeviceIoControl), true, nullptr, false},
        {"ReadFile", as_farproc(&shim_ReadFile), true, nullptr, false},
        {"WriteFile", as_farproc(&shim_WriteFile), true, nullptr, false},
        {"CloseHandle", as_farproc(&shim_CloseHandle), true, nullptr, false},
    };
    redirect_imports(dll, "kernel32.dll", device);
    redirect memory[] = {
        {"malloc", as_farproc(&shim_malloc), true, nullptr, false},
        {"free", as_farproc(&shim_free), true, nullptr, false},
        {"calloc", as_farproc(&shim_calloc), false, nullptr, false},
        {"realloc", as_farproc(&shim_realloc), false, nullptr, false},
    };
    redirect_imports(dll, "msvcrt.dll", memory);
}

} // namespace

const razaziz_api &load_razaziz() {
    unload_razaziz();
    const std::string path = library_path();
    module = LoadLibraryA(path.c_str());
    if (module == nullptr)
        fail("LoadLibraryA failed for ", path.c_str());
    redirect_library_calls(module);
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
    // The next load must start from a zero state: the DLL must really go,
    // and so must the memory it held.
    if (!FreeLibrary(module))
        fail("FreeLibrary failed");
    module = nullptr;
    api = {};
    if (GetModuleHandleA("razaziz.dll") != nullptr)
        fail("razaziz.dll stayed loaded after FreeLibrary");
    heap().free_all();
}
