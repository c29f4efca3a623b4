// The DLL's import address table entries of KERNEL32's five device calls
// are replaced by shims that call the simulated driver linked into this
// program. The critical sections stay the real ones.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "device_calls.h"
#include "protocol/rb24sim_driver.h"

namespace {

// Aborts rather than returning, since a DLL redirected only in part would send its other device
// calls to the real system.
[[noreturn]] void fail(const char *what, const char *detail = "") {
    std::fprintf(stderr, "redirecting razaziz.dll: %s%s\n", what, detail);
    std::fflush(stderr);
    std::abort();
}

// ---- Device calls -------------------------------------------------------

intptr_t sim_handle(HANDLE handle) {
    return reinterpret_cast<intptr_t>(handle);
}

// Only the path reaches the simulated driver; access, sharing, disposition and flags are dropped.
HANDLE WINAPI shim_CreateFileA(LPCSTR path, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD,
                               HANDLE) {
    const intptr_t handle = rb24sim_driver_open(path);
    // Zero and negative results from the driver become INVALID_HANDLE_VALUE, the failure value
    // CreateFileA is documented to return, which is not null.
    return handle > 0 ? reinterpret_cast<HANDLE>(handle) : INVALID_HANDLE_VALUE;
}

// DWORD is unsigned long here and the driver counts in uint32_t: the count
// passes through a local, and a null pointer stays null.
class count_out {
  public:
    // Starts from the caller's own value, so a driver call that leaves the count alone leaves the
    // caller's variable unchanged too.
    explicit count_out(LPDWORD target) : target_(target), value_(target ? *target : 0) {}
    // Runs after the shim's return expression has been evaluated, so the value copied out is the
    // one the driver has just stored.
    ~count_out() {
        if (target_ != nullptr)
            *target_ = value_;
    }
    // A copy would write to the same target a second time, possibly with an older count.
    count_out(const count_out &) = delete;
    count_out &operator=(const count_out &) = delete;
    uint32_t *get() { return target_ != nullptr ? &value_ : nullptr; }

  private:
    LPDWORD target_;
    uint32_t value_;
};

// The OVERLAPPED pointer is dropped, so the reply's length gets back to the caller through
// returned alone.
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

// Once the entry is replaced, each CloseHandle the DLL makes through it lands here, whatever kind
// of object the handle names.
BOOL WINAPI shim_CloseHandle(HANDLE object) {
    return rb24sim_driver_close(sim_handle(object));
}

// ---- Import address table -----------------------------------------------

struct redirect {
    const char *name;
    FARPROC shim;
    bool done;
};

// The step through void * avoids the compiler's warning about casting between unlike function
// pointer types.
template <typename Function> FARPROC as_farproc(Function *function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void *>(function));
}

void store(FARPROC *slot, FARPROC value) {
    DWORD old = 0;
    // The table may lie in a read-only page, where a plain store would fault, so the page is made
    // writable for the one store and then given its old protection back.
    if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old))
        fail("cannot unprotect the import address table");
    *slot = value;
    // VirtualProtect fails when its last argument is null, so the protection being replaced needs
    // somewhere to go even though it is not used.
    DWORD ignored = 0;
    VirtualProtect(slot, sizeof *slot, old, &ignored);
}

// The name an entry imports, or null when it imports by ordinal.
const char *import_name(uint8_t *base, const IMAGE_THUNK_DATA *lookup) {
    // This must be tested first: with the ordinal flag set, the entry holds a number and not the
    // address of a name.
    if (IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal))
        return nullptr;
    const auto *by_name =
        reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + lookup->u1.AddressOfData);
    return reinterpret_cast<const char *>(by_name->Name);
}

} // namespace

// Replaces the DLL's entries for KERNEL32's device calls, found by the names
// of its import lookup table (mingw's linker always writes one).
void route_device_calls(HMODULE dll) {
    redirect calls[] = {
        {"CreateFileA", as_farproc(&shim_CreateFileA), false},
        {"DeviceIoControl", as_farproc(&shim_DeviceIoControl), false},
        {"ReadFile", as_farproc(&shim_ReadFile), false},
        {"WriteFile", as_farproc(&shim_WriteFile), false},
        {"CloseHandle", as_farproc(&shim_CloseHandle), false},
    };
    // A module handle is the address at which the image is mapped, so the relative addresses in
    // its headers become pointers by adding base.
    auto *base = reinterpret_cast<uint8_t *>(dll);
    const auto *dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
    const auto *nt = reinterpret_cast<const IMAGE_NT_HEADERS *>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY &dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0)
        fail("the DLL has no import table");

    // An all-zero descriptor ends the list. The loop does not stop at the first KERNEL32 match, so
    // a DLL with several such descriptors has each of them searched.
    for (auto *desc = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + dir.VirtualAddress);
         desc->Name != 0; ++desc) {
        if (_stricmp(reinterpret_cast<const char *>(base + desc->Name), "kernel32.dll") != 0)
            continue;
        // The loader has overwritten the FirstThunk slots with function addresses, so the names
        // can be read only from the separate lookup table.
        if (desc->OriginalFirstThunk == 0)
            fail("KERNEL32 imports without names");
        auto *slot = reinterpret_cast<FARPROC *>(base + desc->FirstThunk);
        const auto *lookup =
            reinterpret_cast<const IMAGE_THUNK_DATA *>(base + desc->OriginalFirstThunk);
        // Both tables have the same order, so slot and lookup advance together: the third name
        // belongs to the third address. A null slot ends them.
        for (; *slot != nullptr; ++slot, ++lookup) {
            const char *name = import_name(base, lookup);
            for (redirect &call : calls) {
                if (name != nullptr && std::strcmp(name, call.name) == 0) {
                    store(slot, call.shim);
                    call.done = true;
                }
            }
        }
    }
    // Each of the five must have been replaced at least once; a missed one would bypass the
    // simulator unnoticed.
    for (const redirect &call : calls)
        if (!call.done)
            fail("KERNEL32 import not found: ", call.name);
}
