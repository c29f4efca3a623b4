/* A shared library built with every hardening turned off, which
 * check_hardening.cmake must find missing, one by one: a frame with a
 * buffer and no guard, string and format calls left unchecked, and on
 * Windows an import beyond the system DLLs. */
#include <stdio.h>
#include <string.h>
#ifdef _WIN32
#include <windows.h>
#define BARE_EXPORT __declspec(dllexport)
#else
#define BARE_EXPORT __attribute__((visibility("default")))
#endif

BARE_EXPORT int bare_copy(char *to, size_t size, const char *from) {
    char buffer[64];
    strcpy(buffer, from);
#ifdef _WIN32
    RegCloseKey(HKEY_CURRENT_USER);
#endif
    return snprintf(to, size, "%s", buffer);
}
