/* A DLL with the stack protector and the build's guard, as razaziz.dll has
 * them: its guard as loading left it, and a function that fills a buffer on
 * its own frame with as many bytes as asked. */
#include <stddef.h>

#include "platform/windows/stack_guard.h"

__declspec(dllexport) uintptr_t probe_guard(void) {
    return __stack_chk_guard;
}

/* Past 16 bytes the fill runs over the guard's copy on the frame. Written
 * through a pointer the compiler cannot follow, so that it neither bounds
 * the loop by the buffer nor leaves the buffer out. */
__declspec(dllexport) char probe_fill(size_t length) {
    char buffer[16] = {0};
    char *volatile cursor = buffer;
    for (size_t i = 0; i < length; ++i)
        cursor[i] = 'x';
    return buffer[0];
}
