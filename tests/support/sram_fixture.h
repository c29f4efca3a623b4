// The fixture of the library's tests: a fresh device and a freshly loaded
// library for every case, and short ways to look at both. The device is the
// simulated driver, or on Linux a device file (test_device.h).
#pragma once

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "library.h"
#include "pattern.h"
#include "rb24sim.h"

using bytes = std::vector<uint8_t>;

inline constexpr uint32_t MiB = 1024 * 1024;

class sram_test : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the device by a zeroed device of the given size and forgets
    // the trace and faults.
    static void attach(uint32_t size);

    // False on a device file and on the reference driver: cases that watch
    // or shape the simulated driver then skip (RAZAZIZ_NEEDS_SIMULATOR).
    static bool on_simulator();
    // True where fail_request works (RAZAZIZ_NEEDS_FAULTS).
    static bool can_fail_requests();
    // The nth next request of that kind (RB24SIM_GET_SIZE to RB24SIM_WRITE)
    // fails once, on the simulated driver or the reference driver alike.
    static void fail_request(uint32_t request, uint32_t nth);
    // False where a device of size bytes cannot be made: cases that need one
    // then skip (RAZAZIZ_ATTACH).
    static bool can_attach(uint32_t size);

    // The library's functions: sram().vem_sram_read(...).
    const razaziz_api &sram() const { return *api_; }
    // Unloads and loads the library again: a new process state, same device.
    void reload();

    // Configures with a mode and forgets the requests it made.
    void configure(uint32_t mode);

    static bytes peek(uint32_t offset, uint32_t length);
    static void poke(uint32_t offset, const bytes &data);

    // The shadow at device offsets, as the plain layout serves it (the SAS
    // area set apart at the top included). Leaves the library configured in
    // that layout; on the simulator the case fails when that configuring
    // loaded a shadow rather than finding one loaded.
    bytes copy_image(uint32_t offset, uint32_t length);

    // Every function that takes the library lock refuses: it returns its
    // failure value, makes no request and changes no byte of the device.
    ::testing::AssertionResult refuses_every_call(uint32_t device_size) const;

    // What a failed or cut write leaves a library with a loaded shadow:
    // the shadow equals the device, or the library no longer vouches for it
    // and refuses every call until it is configured again.
    ::testing::AssertionResult shadow_is_device_or_refusing(uint32_t device_size);

    // The requests since the last clear, one line each:
    //   "open", "size", "inventory", "close", "set 12",
    //   "read 12 4", "write 12 4"; a transfer that moved fewer bytes than
    //   asked ends in "=N", a call that reported failure in " fail".
    static std::vector<std::string> requests();
    static void forget_requests() { rb24sim_clear_trace(); }

  private:
    void release_and_unload();

    const razaziz_api *api_ = nullptr;
};

// The first statement of a case (or of its fixture's SetUp) that reads the
// simulated driver's trace, injects its faults, sticks its bytes, cuts its
// power, sets its inventory reply or counts its handles: elsewhere it skips.
#define RAZAZIZ_NEEDS_SIMULATOR()                                                                  \
    do {                                                                                           \
        if (!sram_test::on_simulator())                                                            \
            GTEST_SKIP() << "needs the simulated driver";                                          \
    } while (0)

// The first statement of a case that fails requests with fail_request and
// looks at the trace only where on_simulator(): on a device file it skips.
#define RAZAZIZ_NEEDS_FAULTS()                                                                     \
    do {                                                                                           \
        if (!sram_test::can_fail_requests())                                                       \
            GTEST_SKIP() << "needs a driver that fails requests";                                  \
    } while (0)

// attach(size) in a case, which skips where no device of that size can be
// made (a block device holds whole 512-byte sectors).
#define RAZAZIZ_ATTACH(size)                                                                       \
    do {                                                                                           \
        if (!sram_test::can_attach(size))                                                          \
            GTEST_SKIP() << "no device of the size the case needs here";                           \
        attach(size);                                                                              \
    } while (0)

// The device image of the mirrored layout for the given logical bytes.
bytes mirrored(const bytes &logical);

// Names the first differing byte instead of printing megabytes.
::testing::AssertionResult same_bytes(const bytes &got, const bytes &want);
