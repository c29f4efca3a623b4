/*
 * Drives the kernel driver's test codes for the suite. Every operation becomes one DeviceIoControl
 * on a single handle shared by the whole program, its arguments packed as little-endian words and,
 * for poke, followed by raw bytes. The two control overloads only report whether the driver took
 * the request; the methods above them turn a refusal into a test failure. attach resets the
 * driver, so it belongs before the pokes, planned failures and counts of a case.
 */
#include "driver_device.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "razaziz_layout.h"
#include "rb24sim.h"

// The cases name request kinds as the simulator does.
constexpr bool numbered_alike(rb24ram_request driver, rb24sim_request simulator) {
    return static_cast<int>(driver) == static_cast<int>(simulator);
}
// fail_request hands the case's request number to the driver unconverted, so a renumbering on
// either side has to stop the build here rather than make another kind of request fail.
static_assert(numbered_alike(RB24RAM_REQUEST_OPEN, RB24SIM_OPEN) &&
              numbered_alike(RB24RAM_REQUEST_GET_SIZE, RB24SIM_GET_SIZE) &&
              numbered_alike(RB24RAM_REQUEST_SET_OFFSET, RB24SIM_SET_OFFSET) &&
              numbered_alike(RB24RAM_REQUEST_GET_INVENTORY, RB24SIM_GET_INVENTORY) &&
              numbered_alike(RB24RAM_REQUEST_READ, RB24SIM_READ) &&
              numbered_alike(RB24RAM_REQUEST_WRITE, RB24SIM_WRITE) &&
              numbered_alike(RB24RAM_REQUEST_CLOSE, RB24SIM_CLOSE));

namespace {

// Opened once, at the first use, and held for the program's life.
HANDLE own_handle() {
    // A static local is initialised once even when several threads arrive together, and later
    // calls return the same handle.
    static const HANDLE handle = [] {
        const HANDLE opened = CreateFileA(RB24_DEVICE_PATH, GENERIC_READ | GENERIC_WRITE, 0,
                                          nullptr, OPEN_EXISTING, 0, nullptr);
        if (opened == INVALID_HANDLE_VALUE) {
            std::fprintf(stderr,
                         "%s does not open: is the driver rb24ram running? "
                         "(scripts/driver-tests.sh starts it)\n",
                         RB24_DEVICE_PATH);
            std::fflush(stderr);
            std::abort();
        }
        return opened;
    }();
    return handle;
}

std::vector<uint8_t> as_bytes(const std::vector<uint32_t> &words) {
    // Each word gets its own slot of RB24_WORD_BUFFER_SIZE bytes: {size, 0} puts size in the first
    // slot and 0 in the second.
    std::vector<uint8_t> out(words.size() * RB24_WORD_BUFFER_SIZE);
    for (size_t i = 0; i < words.size(); ++i)
        razaziz_store_le32(out.data() + i * RB24_WORD_BUFFER_SIZE, words[i]);
    return out;
}

} // namespace

bool driver_device::control(uint32_t code, const void *in, uint32_t in_size, void *out,
                            uint32_t out_size, uint32_t *returned) const {
    DWORD n = 0;
    // DeviceIoControl takes its input as a non-const pointer, hence the cast.
    const BOOL ok = DeviceIoControl(own_handle(), code, const_cast<void *>(in), in_size, out,
                                    out_size, &n, nullptr);
    // A refused request reports length 0, whatever the system left in n.
    if (returned != nullptr)
        *returned = ok ? static_cast<uint32_t>(n) : 0;
    return ok != 0;
}

// Calls with four arguments can only pick this overload, since the other also needs in_size. That
// lets counters pass {} for a request without input.
bool driver_device::control(uint32_t code, const std::vector<uint32_t> &words, void *out,
                            uint32_t out_size, uint32_t *returned) const {
    const std::vector<uint8_t> in = as_bytes(words);
    return control(code, in.data(), static_cast<uint32_t>(in.size()), out, out_size, returned);
}

void driver_device::fail_request(uint32_t request, uint32_t nth) const {
    EXPECT_TRUE(control(RB24RAM_IOCTL_TEST_FAIL, {request, nth}, nullptr, 0))
        << "request " << request << ", nth " << nth;
}

// ASSERT_TRUE leaves only this function; a caller that must not go on has to check for the failure
// itself.
void driver_device::attach(uint32_t size) {
    ASSERT_TRUE(control(RB24RAM_IOCTL_TEST_RESET, {size, 0}, nullptr, 0))
        << "a device of " << size << " bytes: more than the driver's Size?";
}

void driver_device::peek(uint32_t offset, void *dst, uint32_t length) const {
    // The offset is the input and the bytes come back as the reply. The range is not clamped here,
    // so one the driver refuses fails the test.
    EXPECT_TRUE(control(RB24RAM_IOCTL_TEST_PEEK, {offset}, dst, length));
}

void driver_device::poke(uint32_t offset, const void *src, uint32_t length) const {
    // Offset and data travel in one input buffer: the word first, then length bytes copied from
    // src.
    std::vector<uint8_t> in = as_bytes({offset});
    const auto *from = static_cast<const uint8_t *>(src);
    in.insert(in.end(), from, from + length);
    EXPECT_TRUE(
        control(RB24RAM_IOCTL_TEST_POKE, in.data(), static_cast<uint32_t>(in.size()), nullptr, 0));
}

driver_device::counts driver_device::counters() const {
    // Zeroed because EXPECT_TRUE lets the function go on: after a refused request there are still
    // defined bytes to decode.
    uint8_t reply[RB24RAM_REQUEST_KINDS * RB24_WORD_BUFFER_SIZE] = {};
    EXPECT_TRUE(control(RB24RAM_IOCTL_TEST_COUNTERS, {}, reply, sizeof reply));
    counts out{};
    for (size_t kind = 0; kind < out.size(); ++kind)
        out[kind] = razaziz_load_le32(reply + kind * RB24_WORD_BUFFER_SIZE);
    return out;
}

driver_device &reference_driver() {
    // Built at the first call; all callers share this one object, which has no state of its own.
    static driver_device device;
    return device;
}
