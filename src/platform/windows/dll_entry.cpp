// The DLL entry point. Loading and unloading the library open nothing,
// allocate nothing and free nothing: all work starts at vem_sram_access.
#include "platform/platform.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
    return TRUE;
}
