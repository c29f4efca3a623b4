// The shipped driver, rb24ram.sys, knows no test code: every code of the test
// range, with any access it may declare, is an unknown request, and the
// device keeps its bytes and its size. Runs on the stand "shipped" (ctest's
// driver_shipped_driver).
#include <gtest/gtest.h>

#include <vector>

#include "device_handle.h"
#include "pattern.h"
#include "rb24ram_test_codes.h"

namespace {

using bytes = std::vector<uint8_t>;

constexpr uint32_t any_access = 3;

uint32_t code_of(uint32_t function, uint32_t access) {
    return (RB24_FILE_DEVICE_UNKNOWN << 16) | (access << 14) | (function << 2) |
           RB24_METHOD_BUFFERED;
}

TEST(shipped_driver, refuses_every_test_code) {
    if (!on_stand("shipped"))
        GTEST_SKIP() << "needs the shipped driver (ctest's driver_shipped_driver)";
    const device_handle handle(GENERIC_READ | GENERIC_WRITE);
    ASSERT_TRUE(handle.opened());
    const uint32_t size = handle.size();
    const bytes contents = pattern(64, 3);
    ASSERT_EQ(handle.write(0, contents), 0u);
    // A size, a fill, then bytes: a reset, a poke or a failure to arm, as
    // far as each reads it.
    const bytes input = words({RB24RAM_REQUEST_READ, 1}, bytes(56, 0xA5));
    for (uint32_t function = RB24RAM_TEST_FUNCTION_FIRST; function <= RB24RAM_TEST_FUNCTION_LAST;
         ++function) {
        for (uint32_t access = 0; access <= any_access; ++access) {
            EXPECT_EQ(handle.control(code_of(function, access), input, nullptr, 64),
                      static_cast<DWORD>(ERROR_INVALID_FUNCTION))
                << "function " << std::hex << function << ", access " << access;
        }
    }
    EXPECT_EQ(handle.size(), size);
    EXPECT_EQ(handle.read(0, 64), contents) << "nothing stored, no read failed";
}

} // namespace
