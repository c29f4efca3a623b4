// Configuring the library: the mode byte, the first open, the in-memory copy
// and the release.
#include "sram_fixture.h"

namespace {

using lines = std::vector<std::string>;

uint32_t expected_logical(uint32_t mode, uint32_t device_size) {
    if (mode & SRAM_MODE_DUAL)
        return device_size / 4;
    if (mode & (SRAM_MODE_MIRROR | SRAM_MODE_NOCHECK))
        return device_size / 2;
    return device_size;
}

class configure_test : public sram_test {
  protected:
    // A fresh library on a fresh 1 MiB device whose driver admits one handle
    // (exclusive) or several.
    void restart_with_driver(int exclusive) {
        reload();
        attach(MiB);
        rb24sim_set_exclusive(exclusive);
    }

    // After a close that failed, the library still holds its one handle, and
    // the next configuration closes it first, then opens the device.
    void expect_closed_first_at_the_next_open() {
        EXPECT_EQ(rb24sim_open_handles(), 1u);
        forget_requests();
        EXPECT_EQ(sram().vem_sram_access(SRAM_MODE_DIRECT), 0);
        EXPECT_EQ(requests(), (lines{"close", "open", "size", "size"}));
        EXPECT_EQ(rb24sim_open_handles(), 1u);
    }
};

// Every mode byte: the open, the loading of the copy unless the mode reads
// directly, the sizes of its layout, and the release when asked for.
TEST_F(configure_test, EveryModeByte) {
    RAZAZIZ_NEEDS_SIMULATOR();
    for (uint32_t mode = 0; mode < 256; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        reload();
        attach(MiB);
        ASSERT_EQ(sram().vem_sram_access(mode), 0);

        lines expected = {"open", "size"};
        if (!(mode & SRAM_MODE_DIRECT))
            expected.insert(expected.end(), {"set 0", "read 0 1048576"});
        expected.push_back("size");
        if (mode & SRAM_MODE_RELEASE)
            expected.push_back("close");
        EXPECT_EQ(requests(), expected);

        const uint32_t logical = expected_logical(mode, MiB);
        EXPECT_EQ(sram().sram_validation_res(logical - 1, 1), 0);
        EXPECT_EQ(sram().sram_validation_res(logical, 1), 1);

        forget_requests();
        if (mode & SRAM_MODE_RELEASE) {
            EXPECT_EQ(sram().vem_sram_readbyte(0), 0xFF) << "released";
            EXPECT_EQ(requests(), lines{});
        } else {
            EXPECT_EQ(sram().vem_sram_readbyte(0), 0);
            // Served from the copy unless the mode reads from the device.
            EXPECT_EQ(requests().empty(), !(mode & SRAM_MODE_DIRECT));
        }
    }
}

struct size_case {
    uint32_t device_size;
    uint32_t mode;
    int32_t usable;
};

class layout_size : public sram_test, public ::testing::WithParamInterface<size_case> {};

TEST_P(layout_size, IsTheUsableSizeOfTheLayout) {
    const size_case c = GetParam();
    RAZAZIZ_ATTACH(c.device_size);
    ASSERT_EQ(sram().vem_sram_access(c.mode | SRAM_MODE_DIRECT), 0);
    EXPECT_EQ(sram().vem_sram_size(), c.usable);
}

// Mirrored stores hold whole double-words only, of the device or of each
// bank, so that both copies of every word exist.
INSTANTIATE_TEST_SUITE_P(
    Sizes, layout_size,
    ::testing::Values(size_case{MiB, 0, 1048576}, size_case{MiB, SRAM_MODE_MIRROR, 524288},
                      size_case{MiB, SRAM_MODE_NOCHECK, 524288},
                      size_case{MiB, SRAM_MODE_DUAL, 262144}, size_case{MiB, 0x30, 1048576},
                      size_case{64 * MiB, 0, 67108864},
                      size_case{64 * MiB, SRAM_MODE_MIRROR, 33554432},
                      size_case{64 * MiB, SRAM_MODE_DUAL, 16777216}, size_case{4097, 0, 4097},
                      size_case{4098, SRAM_MODE_MIRROR, 2048},
                      size_case{4099, SRAM_MODE_MIRROR, 2048},
                      size_case{4100, SRAM_MODE_DUAL, 1024}, size_case{6, SRAM_MODE_MIRROR, 2},
                      size_case{6, SRAM_MODE_DUAL, 0}, size_case{3, 0, 3}));

TEST_F(configure_test, DualAddsMirror) {
    // 0x08 behaves as 0x09: the mirrored encoding, per bank.
    configure(SRAM_MODE_DUAL | SRAM_MODE_DIRECT);
    EXPECT_EQ(sram().vem_sram_writeword(0, 0x1234), 0);
    EXPECT_EQ(peek(0, 4), (bytes{0x34, 0x12, 0x34, 0x12}));
    EXPECT_EQ(peek(MiB / 2, 4), (bytes{0x34, 0x12, 0x34, 0x12}));
}

TEST_F(configure_test, NoDriver) {
    RAZAZIZ_NEEDS_SIMULATOR();
    rb24sim_detach();
    sram_inventory record;
    std::memset(&record, 0x5A, sizeof record);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(sram().vem_sram_access(0), 0xFF);
        EXPECT_EQ(sram().vem_sram_size(), -1);
        EXPECT_EQ(sram().vem_sram_inventory(&record), -1);
    }
    EXPECT_EQ(requests(), lines(6, "open fail"));
    EXPECT_EQ(record.driver_text_1[0], 0x5A);
    EXPECT_EQ(sram().vem_sram_readbyte(0), 0xFF);
}

TEST_F(configure_test, FailedSizeRequestClosesItsHandle) {
    RAZAZIZ_NEEDS_SIMULATOR();
    rb24sim_inject(RB24SIM_GET_SIZE, 1, RB24SIM_FAIL, 0);
    EXPECT_EQ(sram().vem_sram_access(SRAM_MODE_DIRECT), 0xFF);
    EXPECT_EQ(requests(), (lines{"open", "size fail", "close"}));
    EXPECT_EQ(rb24sim_open_handles(), 0u);
    EXPECT_EQ(sram().vem_sram_writebyte(0, 1), 0xFF) << "not configured";

    forget_requests();
    EXPECT_EQ(sram().vem_sram_access(SRAM_MODE_DIRECT), 0);
    EXPECT_EQ(requests(), (lines{"open", "size", "size"}));
    EXPECT_EQ(rb24sim_open_handles(), 1u);
}

// The sizing of a configuring call is part of it: when that size request
// fails, the call fails and leaves the library unconfigured, and the next
// configuration sizes the store again.
TEST_F(configure_test, FailedSizingFailsTheConfiguration) {
    RAZAZIZ_NEEDS_SIMULATOR();
    for (const uint32_t mode : {uint32_t{SRAM_MODE_DIRECT}, uint32_t{SRAM_MODE_MIRROR}}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        reload();
        attach(MiB);
        rb24sim_inject(RB24SIM_GET_SIZE, 2, RB24SIM_FAIL, 0);
        EXPECT_EQ(sram().vem_sram_access(mode), 0xFF);
        EXPECT_EQ(requests().back(), "size fail");
        EXPECT_EQ(sram().vem_sram_writebyte(0, 1), 0xFF) << "not configured";
        EXPECT_EQ(peek(0, 1), bytes{0});

        EXPECT_EQ(sram().vem_sram_access(mode), 0);
        EXPECT_EQ(sram().vem_sram_writebyte(0, 1), 0);
        EXPECT_EQ(sram().vem_sram_readbyte(0), 1);
    }
}

TEST_F(configure_test, LaterSizeRequestFailing) {
    RAZAZIZ_NEEDS_FAULTS();
    configure(SRAM_MODE_DIRECT);
    fail_request(RB24SIM_GET_SIZE, 1);
    EXPECT_EQ(sram().vem_sram_size(), 0);
    EXPECT_EQ(sram().sram_validation_res(0, 1), 1) << "logical size 0";
    // The device size stays: the next sizing is whole again.
    EXPECT_EQ(sram().vem_sram_size(), static_cast<int32_t>(MiB));
}

TEST_F(configure_test, ReportedSizeAboveTheOpenedDeviceIsNotTrusted) {
    RAZAZIZ_NEEDS_SIMULATOR();
    configure(SRAM_MODE_DIRECT);
    rb24sim_inject(RB24SIM_GET_SIZE, 1, RB24SIM_SIZE, 2 * MiB);
    EXPECT_EQ(sram().vem_sram_size(), static_cast<int32_t>(MiB));
    rb24sim_inject(RB24SIM_GET_SIZE, 1, RB24SIM_SIZE, 4096);
    EXPECT_EQ(sram().vem_sram_size(), 4096);
}

// Sizes are signed 32-bit results: a device of 2 GiB or more is reported as
// a store of 2^31 - 1 bytes at the most, so no size is ever negative, and
// offsets beyond that are out of range. The driver reports the large size
// (the size fault) of a device that holds 1 MiB; no request reaches beyond.
struct large_size_case {
    uint32_t reported;
    uint32_t mode;
    int32_t usable;
};

void PrintTo(const large_size_case &c, std::ostream *os) {
    *os << "size " << c.reported << " mode " << c.mode;
}

class large_reported_size : public sram_test,
                            public ::testing::WithParamInterface<large_size_case> {};

TEST_P(large_reported_size, IsCappedBelowTwoGiB) {
    RAZAZIZ_NEEDS_SIMULATOR();
    const large_size_case c = GetParam();
    for (uint32_t nth = 1; nth <= 3; ++nth) // the open's, the configuration's, the next sizing's
        rb24sim_inject(RB24SIM_GET_SIZE, nth, RB24SIM_SIZE, c.reported);
    ASSERT_EQ(sram().vem_sram_access(c.mode | SRAM_MODE_DIRECT), 0);
    EXPECT_EQ(sram().vem_sram_size(), c.usable);
    const auto usable = static_cast<uint32_t>(c.usable);
    EXPECT_EQ(sram().sram_validation_res(usable - 1, 1), 0);
    EXPECT_EQ(sram().sram_validation_res(usable, 1), 1);

    forget_requests();
    bytes buffer(MiB, 0xEE); // all the device could ever fill
    EXPECT_EQ(sram().vem_sram_read(0, buffer.data(), usable + 1), 0);
    EXPECT_EQ(sram().vem_sram_read(usable, buffer.data(), 1), 0);
    EXPECT_EQ(sram().vem_sram_writebyte(usable, 1), 0);
    EXPECT_EQ(requests(), lines{}) << "refused by the range test";
    EXPECT_EQ(buffer[0], 0xEE);
    if (!(c.mode & SRAM_MODE_DUAL)) { // bank B lies beyond the 1 MiB the device holds
        EXPECT_EQ(sram().vem_sram_read(0, buffer.data(), MiB / 4), static_cast<int32_t>(MiB / 4));
    }
}

constexpr int32_t largest = INT32_MAX;

INSTANTIATE_TEST_SUITE_P(
    Sizes, large_reported_size,
    ::testing::Values(large_size_case{0x7FFFFFFFu, 0, largest},
                      large_size_case{0x80000000u, 0, largest},
                      large_size_case{0x80001000u, 0, largest},
                      large_size_case{0xFFFFFFFFu, 0, largest},
                      large_size_case{0xFFFFFFFFu, SRAM_MODE_MIRROR, 0x7FFFFFFE},
                      large_size_case{0xFFFFFFFFu, SRAM_MODE_DUAL, 0x3FFFFFFE},
                      large_size_case{0x80000000u, SRAM_MODE_MIRROR, 0x40000000}));

// The SAS area of such a device lies beyond the capped store: the
// registration writes nothing there, and the usable size then ends 4096
// bytes below the cap.
TEST_F(configure_test, RegistrationOnACappedStore) {
    RAZAZIZ_NEEDS_SIMULATOR();
    for (uint32_t nth = 1; nth <= 3; ++nth)
        rb24sim_inject(RB24SIM_GET_SIZE, nth, RB24SIM_SIZE, 0xFFFFFFFFu);
    ASSERT_EQ(sram().vem_sram_access(SRAM_MODE_DIRECT), 0);
    forget_requests();
    EXPECT_EQ(sram().vem_sas_registration(), 0);
    EXPECT_EQ(requests(), lines{});
    EXPECT_EQ(sram().vem_sram_size(), largest - 4096);
}

// A size the device cannot hold: the copy cannot be had (no memory for it in
// 32 bits, a short read in 64), so the library stays unconfigured.
TEST_F(configure_test, SizeTooLargeForACopy) {
    RAZAZIZ_NEEDS_SIMULATOR();
    rb24sim_inject(RB24SIM_GET_SIZE, 1, RB24SIM_SIZE, 0xFFFFFFF0u);
    EXPECT_EQ(sram().vem_sram_access(0), 0xFF);
    EXPECT_EQ(sram().vem_sram_readbyte(0), 0xFF);
    EXPECT_EQ(sram().vem_sram_access(0), 0xFF) << "the copy is tried again, and fails again";
}

TEST_F(configure_test, DeviceOfSizeZero) {
    RAZAZIZ_NEEDS_SIMULATOR();
    attach(0);
    EXPECT_EQ(sram().vem_sram_access(SRAM_MODE_DIRECT), 0xFF);
    EXPECT_EQ(sram().vem_sram_access(SRAM_MODE_DIRECT), 0);
    EXPECT_EQ(sram().vem_sram_size(), 0);
    uint8_t b = 0;
    EXPECT_EQ(sram().vem_sram_read(0, &b, 1), 0);
    EXPECT_EQ(sram().vem_sram_readbyte(0), 0);
    EXPECT_EQ(sram().vem_sram_access(0), 0) << "the copy of an empty device loads";
}

struct load_fault {
    uint32_t request;
    uint32_t fault;
    uint32_t value;
    lines seen;
};

class failed_loading : public sram_test, public ::testing::WithParamInterface<load_fault> {};

// A copy whose loading failed is never used: the library stays unconfigured
// until a later configuration loads it.
TEST_P(failed_loading, LeavesTheLibraryUnconfigured) {
    RAZAZIZ_NEEDS_SIMULATOR();
    const load_fault c = GetParam();
    rb24sim_inject(c.request, 1, c.fault, c.value);
    EXPECT_EQ(sram().vem_sram_access(0), 0xFF);
    lines expected = {"open", "size"};
    expected.insert(expected.end(), c.seen.begin(), c.seen.end());
    EXPECT_EQ(requests(), expected);
    EXPECT_EQ(sram().vem_sram_readbyte(0), 0xFF);

    poke(5, {0x77});
    forget_requests();
    EXPECT_EQ(sram().vem_sram_access(0), 0);
    EXPECT_EQ(requests(), (lines{"set 0", "read 0 1048576", "size"}));
    EXPECT_EQ(sram().vem_sram_readbyte(5), 0x77);

    forget_requests();
    EXPECT_EQ(sram().vem_sram_access(SRAM_MODE_MIRROR), 0);
    EXPECT_EQ(requests(), lines{"size"}) << "a loaded copy is not loaded again";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, failed_loading,
    ::testing::Values(load_fault{RB24SIM_SET_OFFSET, RB24SIM_FAIL, 0, {"set 0 fail"}},
                      load_fault{RB24SIM_SET_OFFSET, RB24SIM_STATUS, 1, {"set 0"}},
                      load_fault{RB24SIM_READ, RB24SIM_FAIL, 0, {"set 0", "read 0 1048576 fail"}},
                      load_fault{
                          RB24SIM_READ, RB24SIM_SHORT, 100, {"set 0", "read 0 1048576=100"}}));

TEST_F(configure_test, FirstSizingLoadsTheCopy) {
    RAZAZIZ_NEEDS_SIMULATOR();
    EXPECT_EQ(sram().vem_sram_size(), static_cast<int32_t>(MiB));
    EXPECT_EQ(requests(), (lines{"open", "size", "set 0", "read 0 1048576", "size"}));
}

TEST_F(configure_test, ReleaseConfiguresThenReleases) {
    RAZAZIZ_NEEDS_SIMULATOR();
    EXPECT_EQ(sram().vem_sram_access(SRAM_MODE_RELEASE), 0);
    EXPECT_EQ(requests(), (lines{"open", "size", "set 0", "read 0 1048576", "size", "close"}));
    EXPECT_EQ(sram().vem_sram_readbyte(0), 0xFF);
    EXPECT_EQ(rb24sim_open_handles(), 0u) << "the release gives the device back";
    // Released: the mode is direct and plain, and nothing but the sizing opens.
    forget_requests();
    EXPECT_EQ(sram().vem_sram_size(), static_cast<int32_t>(MiB));
    EXPECT_EQ(requests(), (lines{"open", "size", "size"}));
}

// The release gives the device back: an exclusive driver admits the next
// library, here a freshly loaded one, while this process still runs.
TEST_F(configure_test, ReleaseFreesTheDeviceForTheNextLibrary) {
    RAZAZIZ_NEEDS_SIMULATOR();
    rb24sim_set_exclusive(1);
    configure(SRAM_MODE_MIRROR);
    ASSERT_EQ(sram().vem_sram_access(SRAM_MODE_MIRROR | SRAM_MODE_RELEASE), 0);
    reload();
    EXPECT_EQ(sram().vem_sram_access(SRAM_MODE_MIRROR), 0);
}

TEST_F(configure_test, ReconfigurationAfterReleaseHoldsOneHandle) {
    RAZAZIZ_NEEDS_SIMULATOR();
    for (int exclusive = 0; exclusive < 2; ++exclusive) {
        SCOPED_TRACE(exclusive ? "exclusive driver" : "shared driver");
        restart_with_driver(exclusive);
        configure(SRAM_MODE_MIRROR);
        EXPECT_EQ(sram().vem_sram_writeword(2, 0xBEEF), 0);
        EXPECT_EQ(sram().vem_sram_access(SRAM_MODE_MIRROR | SRAM_MODE_RELEASE), 0);
        forget_requests();
        EXPECT_EQ(sram().vem_sram_access(SRAM_MODE_MIRROR), 0);
        EXPECT_EQ(requests(), (lines{"open", "size", "set 0", "read 0 1048576", "size"}));
        EXPECT_EQ(rb24sim_open_handles(), 1u);
        EXPECT_EQ(sram().vem_sram_readword(2), 0xBEEF);
    }
}

// A handle whose close fails, at the release or before a new open, is kept
// and closed first at the next open, which fails meanwhile: the library never
// holds two, and an exclusive driver admits the library again once the close
// succeeds.
TEST_F(configure_test, FailedCloseKeepsTheHandleUntilItCloses) {
    RAZAZIZ_NEEDS_SIMULATOR();
    for (int exclusive = 0; exclusive < 2; ++exclusive) {
        SCOPED_TRACE(exclusive ? "exclusive driver" : "shared driver");
        restart_with_driver(exclusive);
        configure(SRAM_MODE_DIRECT);
        rb24sim_inject(RB24SIM_CLOSE, 1, RB24SIM_FAIL, 0);
        rb24sim_inject(RB24SIM_CLOSE, 2, RB24SIM_FAIL, 0);
        ASSERT_EQ(sram().vem_sram_access(SRAM_MODE_DIRECT | SRAM_MODE_RELEASE), 0);
        EXPECT_EQ(requests().back(), "close fail");
        EXPECT_EQ(rb24sim_open_handles(), 1u);
        forget_requests();
        EXPECT_EQ(sram().vem_sram_access(SRAM_MODE_DIRECT), 0xFF);
        EXPECT_EQ(requests(), lines{"close fail"}) << "no second handle is opened";
        expect_closed_first_at_the_next_open();
    }
}

// The handle of a failed size request likewise.
TEST_F(configure_test, FailedCloseAfterAFailedSizeRequest) {
    RAZAZIZ_NEEDS_SIMULATOR();
    rb24sim_set_exclusive(1);
    rb24sim_inject(RB24SIM_GET_SIZE, 1, RB24SIM_FAIL, 0);
    rb24sim_inject(RB24SIM_CLOSE, 1, RB24SIM_FAIL, 0);
    EXPECT_EQ(sram().vem_sram_access(SRAM_MODE_DIRECT), 0xFF);
    EXPECT_EQ(requests(), (lines{"open", "size fail", "close fail"}));
    expect_closed_first_at_the_next_open();
}

// Every function that takes the library lock refuses while the library is
// not configured, and makes no request.
TEST_F(configure_test, UnconfiguredLibraryRefusesEverything) {
    RAZAZIZ_NEEDS_SIMULATOR();
    auto expect_refused = [&](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(refuses_every_call(MiB));
    };
    expect_refused("never configured");
    rb24sim_inject(RB24SIM_READ, 1, RB24SIM_FAIL, 0);
    EXPECT_EQ(sram().vem_sram_access(0), 0xFF);
    expect_refused("configuration failed");
    EXPECT_EQ(sram().vem_sram_access(SRAM_MODE_RELEASE), 0);
    expect_refused("released");
}

TEST_F(configure_test, RegistrationWithoutDeviceConfiguresItselfOrRefuses) {
    RAZAZIZ_NEEDS_SIMULATOR();
    rb24sim_detach();
    EXPECT_EQ(sram().vem_sas_registration(), 0);
    EXPECT_EQ(sram().vem_sram_writebyte(0, 1), 0xFF);
}

TEST_F(configure_test, UsableSizeNeverWraps) {
    attach(4096);
    configure(SRAM_MODE_DIRECT);
    EXPECT_EQ(sram().vem_sas_registration(), 0);
    EXPECT_EQ(sram().vem_sram_size(), 0);
    EXPECT_EQ(sram().vem_sram_access(SRAM_MODE_MIRROR | SRAM_MODE_DIRECT), 0);
    EXPECT_EQ(sram().vem_sram_size(), 0);
}

// A second configuration decides where reads go and how they are decoded,
// whatever the first one chose: the shadow in the new layout, or the device
// in a direct mode, for byte, word and block reads alike.
struct reconfiguration_case {
    uint32_t first;
    uint32_t second;
};

void PrintTo(const reconfiguration_case &c, std::ostream *os) {
    *os << "mode " << c.first << " then " << c.second;
}

class reconfiguration : public sram_test,
                        public ::testing::WithParamInterface<reconfiguration_case> {};

TEST_P(reconfiguration, ReadsFollowTheLatestMode) {
    RAZAZIZ_NEEDS_SIMULATOR();
    const reconfiguration_case c = GetParam();
    // Logical bytes 2 and 3: device bytes 2-3 in the plain layout, the
    // second double-word's copy 1 in the mirrored one.
    poke(0, {0x11, 0x22, 0x11, 0x22, 0x33, 0x44, 0x33, 0x44});
    ASSERT_EQ(sram().vem_sram_access(c.first), 0);
    ASSERT_EQ(sram().vem_sram_access(c.second), 0);
    const bool mirrored = (c.second & SRAM_MODE_MIRROR) != 0;

    forget_requests();
    EXPECT_EQ(sram().vem_sram_readword(2), mirrored ? 0x4433 : 0x2211);
    EXPECT_EQ(sram().vem_sram_readbyte(3), mirrored ? 0x44 : 0x22);
    bytes block(2);
    EXPECT_EQ(sram().vem_sram_read(2, block.data(), 2), 2);
    EXPECT_EQ(block, mirrored ? (bytes{0x33, 0x44}) : (bytes{0x11, 0x22}));
    EXPECT_EQ(requests().empty(), !(c.second & SRAM_MODE_DIRECT)) << "served from the shadow";
}

constexpr uint32_t mirror = SRAM_MODE_MIRROR;
constexpr uint32_t direct = SRAM_MODE_DIRECT;
constexpr uint32_t released = SRAM_MODE_RELEASE;

INSTANTIATE_TEST_SUITE_P(configure_test, reconfiguration,
                         ::testing::Values(reconfiguration_case{0, mirror},
                                           reconfiguration_case{mirror, 0},
                                           reconfiguration_case{mirror, mirror | direct},
                                           reconfiguration_case{mirror | direct, mirror},
                                           reconfiguration_case{0, direct},
                                           reconfiguration_case{direct, 0},
                                           reconfiguration_case{mirror | released, mirror},
                                           reconfiguration_case{mirror | released, direct}));

} // namespace
