/* The stack protector's guard in every Windows binary of the build
 * (stack_guard.c), in place of mingw's libssp: functions compiled with
 * -fstack-protector-strong keep a copy of __stack_chk_guard on their frame
 * and call __stack_chk_fail when it has changed by their return. */
#ifndef RAZAZIZ_STACK_GUARD_H
#define RAZAZIZ_STACK_GUARD_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The guard until the image is loaded. A seeded guard has a zero low byte,
 * so it never equals this one. */
#define RAZAZIZ_STACK_GUARD_DEFAULT ((uintptr_t)0xBB40E64Eu)

extern uintptr_t __stack_chk_guard;

/* Ends the process at once with STATUS_STACK_BUFFER_OVERRUN, as a failed
 * security cookie check does. */
__attribute__((noreturn)) void __stack_chk_fail(void);

#ifdef __cplusplus
}
#endif

#endif /* RAZAZIZ_STACK_GUARD_H */
