// The stack guard of the Windows binaries (src/platform/windows/
// stack_guard.c): each image's guard is seeded before its code runs, a DLL
// has a guard of its own, and a function that overruns its frame ends the
// process as a failed security cookie check does.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>

#include "platform/windows/stack_guard.h"

namespace {

// What the loader's seeding leaves: never the default, a zero low byte.
bool seeded(uintptr_t guard) {
    return guard != RAZAZIZ_STACK_GUARD_DEFAULT && (guard & 0xFF) == 0;
}

template <typename Function> Function *probe_call(const char *name) {
    static HMODULE probe = LoadLibraryA("stack_guard_probe.dll");
    if (probe == nullptr)
        return nullptr;
    return reinterpret_cast<Function *>(reinterpret_cast<void *>(GetProcAddress(probe, name)));
}

TEST(stack_guard, is_seeded_before_the_program_runs) {
    EXPECT_TRUE(seeded(__stack_chk_guard)) << std::hex << __stack_chk_guard;
}

TEST(stack_guard, a_loaded_dll_seeds_a_guard_of_its_own) {
    auto *guard = probe_call<uintptr_t()>("probe_guard");
    ASSERT_NE(guard, nullptr);
    const uintptr_t dll_guard = guard();
    EXPECT_TRUE(seeded(dll_guard)) << std::hex << dll_guard;
    EXPECT_NE(dll_guard, __stack_chk_guard) << "the DLL's image lies elsewhere";
}

TEST(stack_guard, an_overrun_ends_the_process_as_a_failed_cookie_check) {
    auto *fill = probe_call<void(size_t)>("probe_fill");
    ASSERT_NE(fill, nullptr);
    fill(16); // the whole buffer and no more: returns
    EXPECT_EXIT(fill(64), ::testing::ExitedWithCode(static_cast<int>(STATUS_STACK_BUFFER_OVERRUN)),
                "");
}

} // namespace
