// Who may change the device: each test code declares the access its handle
// needs, which the system checks before the driver sees the request. A
// handle opened read-only, write-only or with access 0 gets ERROR_ACCESS_DENIED
// for every code it lacks the access for, and the device keeps its bytes, its
// size and its counters, with no failure armed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_handle.h"
#include "driver_device.h"
#include "pattern.h"

namespace {

using bytes = std::vector<uint8_t>;

constexpr uint32_t device_size = 4096;

struct access_case {
    const char *handle;
    DWORD access;
    const char *code_name;
    uint32_t code;
    bytes input;
    // Whether the request must succeed; if not, it must be denied and leave no trace.
    bool served;
};

std::string name_of(const access_case &c) {
    return std::string(c.code_name) + " on a " + c.handle + " handle";
}

// Both values would show if a denied reset got through: the size would be 2048 instead of 4096,
// and the bytes would no longer be the pattern.
const bytes reset_input = words({device_size / 2, 0xA5});
const bytes poke_input = words({16}, bytes(8, 0x5A));
// Names a read as the request to fail, which is why the test ends each denied case with a read.
const bytes fail_input = words({RB24RAM_REQUEST_READ, 1});
const bytes peek_input = words({0});

const std::vector<access_case> access_cases = {
    {"read-only", GENERIC_READ, "RESET", RB24RAM_IOCTL_TEST_RESET, reset_input, false},
    {"read-only", GENERIC_READ, "POKE", RB24RAM_IOCTL_TEST_POKE, poke_input, false},
    {"read-only", GENERIC_READ, "FAIL", RB24RAM_IOCTL_TEST_FAIL, fail_input, false},
    {"read-only", GENERIC_READ, "PEEK", RB24RAM_IOCTL_TEST_PEEK, peek_input, true},
    {"read-only", GENERIC_READ, "COUNTERS", RB24RAM_IOCTL_TEST_COUNTERS, {}, true},
    {"access-0", 0, "RESET", RB24RAM_IOCTL_TEST_RESET, reset_input, false},
    {"access-0", 0, "POKE", RB24RAM_IOCTL_TEST_POKE, poke_input, false},
    {"access-0", 0, "FAIL", RB24RAM_IOCTL_TEST_FAIL, fail_input, false},
    {"access-0", 0, "PEEK", RB24RAM_IOCTL_TEST_PEEK, peek_input, false},
    {"access-0", 0, "COUNTERS", RB24RAM_IOCTL_TEST_COUNTERS, {}, false},
    {"write-only", GENERIC_WRITE, "PEEK", RB24RAM_IOCTL_TEST_PEEK, peek_input, false},
    {"write-only", GENERIC_WRITE, "POKE", RB24RAM_IOCTL_TEST_POKE, poke_input, true},
};

TEST(handle_access, each_test_code_needs_the_access_it_declares) {
    driver_device &driver = reference_driver();
    const bytes contents = pattern(device_size, 9);
    for (const access_case &c : access_cases) {
        SCOPED_TRACE(name_of(c));
        // Size and contents are set again for every case, so that one case's outcome does not rest
        // on what the case before it left.
        driver.attach(device_size);
        driver.poke(0, contents.data(), device_size);
        const device_handle handle(c.access);
        ASSERT_TRUE(handle.opened());
        // Counted after the setup and compared before the second handle below sends its own
        // requests, so that only the denied request and the peek lie between.
        const driver_device::counts counted = driver.counters();
        // The reply itself is dropped, but the 64 bytes give a served PEEK or COUNTERS room to
        // answer.
        const DWORD error = handle.control(c.code, c.input, nullptr, 64);
        if (c.served) {
            EXPECT_EQ(error, 0u);
            // A served POKE rightly changes the bytes, so the checks for an untouched device are
            // for denied requests only.
            continue;
        }
        EXPECT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
        bytes seen(device_size);
        driver.peek(0, seen.data(), device_size);
        EXPECT_EQ(seen, contents) << "the device's bytes are as they were";
        EXPECT_EQ(driver.counters(), counted) << "and its counters";
        // The case's own handle may lack the access to ask, as the one with access 0 does, so a
        // second one with full access looks at the device.
        const device_handle reader(GENERIC_READ | GENERIC_WRITE);
        EXPECT_EQ(reader.size(), device_size) << "and its size";
        // device_handle::read gives an empty vector after an error, so an armed read failure would
        // show here as 0 bytes instead of 4.
        EXPECT_EQ(reader.read(0, 4).size(), 4u) << "no failure was armed";
    }
}

TEST(handle_access, a_read_only_handle_writes_nothing) {
    driver_device &driver = reference_driver();
    driver.attach(device_size);
    const device_handle handle(GENERIC_READ);
    ASSERT_TRUE(handle.opened());
    // This code also tells that the offset was accepted on a read-only handle and WriteFile was
    // what got refused: a failed set_offset would have given ERROR_INVALID_PARAMETER.
    EXPECT_EQ(handle.write(0, bytes(4, 0x77)), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Zeros show two things at once: the handle can read, and none of the 0x77 bytes was stored.
    EXPECT_EQ(handle.read(0, 4), bytes(4, 0)) << "it reads";
}

} // namespace
