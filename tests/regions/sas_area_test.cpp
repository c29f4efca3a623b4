// The SAS area: where it lies in each layout, its bounds, the registrations
// that set it apart, and how the sizes and the guard follow them.
#include "layout_model.h"

using namespace regions;

namespace {

using lines = std::vector<std::string>;

class sas_area : public region_test, public ::testing::WithParamInterface<layout_mode> {
  protected:
    uint32_t mode() const { return GetParam().mode; }
    uint32_t size() const { return area_size(mode()); }
    uint32_t logical() const { return logical_size(mode(), MiB); }

    // Configured, registered and sized: the area lies above the ordinary range.
    void set_apart() {
        configure(mode());
        ASSERT_EQ(sram().vem_sas_registration(), 0);
        ASSERT_EQ(sram().vem_sram_size(), static_cast<int32_t>(logical() - 4096));
        forget_requests();
    }
};

TEST_P(sas_area, WritesReachTheLayoutsDeviceBytesOnly) {
    set_apart();
    bytes expected = peek(0, MiB);
    const bytes whole = pattern(size(), 3);
    EXPECT_EQ(write_SAS(0, whole), static_cast<int32_t>(size()));
    put_area(expected, mode(), 0, whole);
    EXPECT_TRUE(device_is(expected));

    // Odd start and end: the neighbouring area bytes keep their values.
    const bytes part = pattern(5, 200);
    EXPECT_EQ(write_SAS(7, part), 5);
    put_area(expected, mode(), 7, part);
    EXPECT_TRUE(device_is(expected));

    bytes logical_view = whole;
    std::copy(part.begin(), part.end(), logical_view.begin() + 7);
    EXPECT_EQ(read_SAS(0, size()), logical_view);
    EXPECT_EQ(read_SAS(size() - 3, 3), slice(logical_view, size() - 3, 3));
}

// Reads take the layout's device bytes; in the dual-bank layout the banks
// differ here and a read returns bank B's.
TEST_P(sas_area, ReadsTheLayoutsDeviceBytes) {
    const bytes a = pattern(size(), 11);
    const bytes b = pattern(size(), 77);
    const uint32_t start = area_start(mode(), MiB);
    poke_logical(mode(), MiB, start, a, 0);
    if (is_dual(mode()))
        poke_logical(mode(), MiB, start, b, 1);
    const bytes seen = is_dual(mode()) ? b : a;
    configure(mode());
    ASSERT_EQ(sram().vem_sas_registration(), 0);

    // The registration emptied the log's count byte in every copy.
    bytes want = seen;
    want[0] = 0;
    int32_t result = 0;
    EXPECT_EQ(read_SAS(0, size(), &result), want);
    EXPECT_EQ(result, static_cast<int32_t>(size()));
    EXPECT_EQ(read_SAS(1, 6), slice(want, 1, 6));
}

TEST_P(sas_area, RangesPastTheAreaAreRefused) {
    set_apart();
    const uint32_t n = size();
    struct range {
        uint32_t offset;
        uint32_t length;
        bool served;
    };
    const range ranges[] = {
        {0, n, true},           {n - 1, 1, true},          {n - 4, 4, true},
        {n, 1, false},          {0, n + 1, false},         {n - 3, 4, false},
        {1, n, false},          {0xFFFFFFFF, 2, false},    {2, 0xFFFFFFFF, false},
        {n, 0xFFFFFFFF, false}, {0xFFFFF000, 8192, false}, {0, 0, false},
    };
    const bytes before = peek(0, MiB);
    for (const range &r : ranges) {
        SCOPED_TRACE(std::to_string(r.offset) + " + " + std::to_string(r.length));
        bytes buffer(n + 1, 0xA5);
        const auto want = static_cast<int32_t>(r.served ? r.length : 0);
        forget_requests();
        EXPECT_EQ(sram().vem_sram_read_SAS(r.offset, buffer.data(), r.length), want);
        if (!r.served) {
            EXPECT_EQ(buffer, bytes(n + 1, 0xA5));
            EXPECT_EQ(sram().vem_sram_write_SAS(r.offset, buffer.data(), r.length), 0);
            EXPECT_EQ(requests(), lines{});
        }
    }
    EXPECT_TRUE(device_is(before));
}

TEST_P(sas_area, RefusedBeforeARegistration) {
    configure(mode());
    const uint8_t data[4] = {1, 2, 3, 4};
    uint8_t buffer[4] = {9, 9, 9, 9};
    EXPECT_EQ(sram().vem_sram_write_SAS(0, data, 4), 0);
    EXPECT_EQ(sram().vem_sram_read_SAS(0, buffer, 4), 0);
    EXPECT_EQ(sram().vem_sram_writeexception(5), 0);
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(requests(), lines{});
    EXPECT_TRUE(device_is(bytes(MiB, 0)));
    EXPECT_EQ(sram().vem_sram_size(), static_cast<int32_t>(logical()));
}

// A release and a new configuration keep the registration and the area's bytes.
TEST_P(sas_area, ReleaseKeepsTheRegistration) {
    set_apart();
    const bytes data = pattern(64, 9);
    ASSERT_EQ(write_SAS(100, data), 64);
    ASSERT_EQ(sram().vem_sram_access(mode() | SRAM_MODE_RELEASE), 0);
    bytes buffer(64);
    EXPECT_EQ(sram().vem_sram_read_SAS(100, buffer.data(), 64), 0) << "released";
    configure(mode());
    EXPECT_EQ(sram().vem_sram_size(), static_cast<int32_t>(logical() - 4096));
    EXPECT_EQ(read_SAS(100, 64), data);
    EXPECT_EQ(sram().vem_sram_writeexception(7), 0);
    EXPECT_EQ(read_SAS(0, 2), (bytes{1, 7}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, sas_area, ::testing::ValuesIn(layout_modes), layout_name);

// ---- Registrations ------------------------------------------------------

class registration : public region_test,
                     public ::testing::WithParamInterface<std::tuple<layout_mode, bool>> {
  protected:
    uint32_t mode() const { return std::get<0>(GetParam()).mode; }
    int32_t register_area() const {
        return std::get<1>(GetParam()) ? sram().vem_res_mem_registration()
                                       : sram().vem_sas_registration();
    }
};

std::string registration_name(const ::testing::TestParamInfo<std::tuple<layout_mode, bool>> &p) {
    return std::string(std::get<0>(p.param).name) + (std::get<1>(p.param) ? "_res" : "_sas");
}

// The registration writes the count byte and nothing else, and only while
// the usable size still covers it; the next sizing takes 4096 off the
// usable size, by vem_sram_size or by a new configuration.
TEST_P(registration, EmptiesTheLogWhileTheUsableSizeCoversIt) {
    const uint32_t logical = logical_size(mode(), MiB);
    const uint32_t count_at = area_start(mode(), MiB);
    for (const bool by_access : {false, true}) {
        SCOPED_TRACE(by_access ? "sized by vem_sram_access" : "sized by vem_sram_size");
        reload();
        attach(MiB);
        bytes expected = filled_device(mode(), MiB, 5);
        poke(0, expected);
        configure(mode());

        ASSERT_EQ(register_area(), 0);
        put(expected, mode(), count_at, {0});
        EXPECT_TRUE(device_is(expected));
        uint8_t b = 0;
        EXPECT_EQ(sram().vem_sram_read(logical - 1, &b, 1), 1) << "usable until sized";

        if (by_access)
            configure(mode());
        else
            EXPECT_EQ(sram().vem_sram_size(), static_cast<int32_t>(logical - 4096));
        EXPECT_EQ(sram().vem_sram_read(logical - 4096, &b, 1), 0);
        EXPECT_EQ(sram().vem_sram_read(logical - 4097, &b, 1), 1);

        // Registered again: the log stays as it is and the size moves no further.
        poke_logical(mode(), MiB, count_at, {0x33});
        if (is_dual(mode()))
            poke_logical(mode(), MiB, count_at, {0x33}, 1);
        put(expected, mode(), count_at, {0x33});
        forget_requests();
        ASSERT_EQ(register_area(), 0);
        EXPECT_EQ(requests(), lines{});
        EXPECT_TRUE(device_is(expected));
        EXPECT_EQ(sram().vem_sram_size(), static_cast<int32_t>(logical - 4096));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, registration,
                         ::testing::Combine(::testing::ValuesIn(layout_modes), ::testing::Bool()),
                         registration_name);

class sas_registration : public region_test {};

TEST_F(sas_registration, ConfiguresAnUnconfiguredLibrary) {
    RAZAZIZ_NEEDS_SIMULATOR();
    poke(MiB - 4096, {9});
    EXPECT_EQ(sram().vem_sas_registration(), 0);
    const std::string count = std::to_string(MiB - 4096);
    EXPECT_EQ(requests(),
              (lines{"open", "size", "size", "size", "set " + count, "write " + count + " 1"}));
    EXPECT_EQ(peek(MiB - 4096, 1), bytes{0});
    EXPECT_EQ(sram().vem_sram_size(), static_cast<int32_t>(MiB - 4096));
    EXPECT_EQ(write_SAS(4095, {0x42}), 1);
    EXPECT_EQ(peek(MiB - 1, 1), bytes{0x42});
}

// The single-bank layouts share one base; the dual-bank layout has its own.
TEST_F(sas_registration, SetsTheBaseOfItsOwnLayoutFamily) {
    configure(SRAM_MODE_DIRECT);
    ASSERT_EQ(sram().vem_sas_registration(), 0);
    configure(SRAM_MODE_MIRROR | SRAM_MODE_DIRECT);
    EXPECT_EQ(write_SAS(0, {0x11}), 1);
    EXPECT_EQ(peek(MiB - 4096, 4), (bytes{0x11, 0, 0x11, 0}));
    configure(SRAM_MODE_DUAL | SRAM_MODE_DIRECT);
    EXPECT_EQ(write_SAS(0, {0x11}), 0);
    EXPECT_EQ(sram().vem_sram_writeexception(3), 0);
    EXPECT_EQ(requests(), lines{});
    // The single-bank area sets 4096 apart in every layout.
    EXPECT_EQ(sram().vem_sram_size(), static_cast<int32_t>(MiB / 4 - 4096));

    reload();
    attach(MiB);
    configure(SRAM_MODE_DUAL | SRAM_MODE_DIRECT);
    ASSERT_EQ(sram().vem_sas_registration(), 0);
    EXPECT_EQ(sram().vem_sram_size(), static_cast<int32_t>(MiB / 4 - 4096));
    for (const uint32_t single : {0u, SRAM_MODE_MIRROR}) {
        configure(single | SRAM_MODE_DIRECT);
        EXPECT_EQ(write_SAS(0, {0x11}), 0);
        EXPECT_EQ(requests(), lines{});
        EXPECT_EQ(sram().vem_sram_size(), static_cast<int32_t>(logical_size(single, MiB)));
    }
}

// A registration made in another layout family, after the sizes moved,
// finds its count byte outside the usable size and leaves it.
TEST_F(sas_registration, AfterTheSizesMovedLeavesAnotherLayoutsLog) {
    poke_logical(SRAM_MODE_DUAL, MiB, MiB / 4 - 2048, {0x44}, 0);
    poke_logical(SRAM_MODE_DUAL, MiB, MiB / 4 - 2048, {0x44}, 1);
    configure(SRAM_MODE_DIRECT);
    ASSERT_EQ(sram().vem_sas_registration(), 0);
    configure(SRAM_MODE_DUAL | SRAM_MODE_DIRECT);
    ASSERT_EQ(sram().vem_sas_registration(), 0);
    EXPECT_EQ(requests(), lines{});
    EXPECT_EQ(read_SAS(0, 1), bytes{0x44});
}

// Mirrored byte and word reads refuse the area's device bytes from the
// registration on, while ordinary offsets still reach them; double-words
// and the plain layout have no guard.
TEST_F(sas_registration, GuardsMirroredScalarReads) {
    struct guard_case {
        uint32_t mode;
        uint32_t first_guarded; // logical offset
    };
    const guard_case cases[] = {
        {SRAM_MODE_MIRROR | SRAM_MODE_DIRECT, MiB / 2 - 2048},
        {SRAM_MODE_MIRROR, MiB / 2 - 2048},
        {SRAM_MODE_DUAL | SRAM_MODE_DIRECT, MiB / 4 - 2048},
    };
    for (const guard_case &c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        reload();
        attach(MiB);
        configure(c.mode);
        const uint32_t g = c.first_guarded;
        ASSERT_EQ(sram().vem_sram_writedword(g - 2, 0x44332211), 0);
        ASSERT_EQ(sram().vem_sram_writeword(g + 2, 0x6655), 0);
        ASSERT_EQ(sram().vem_sram_readbyte(g + 1), 0x44) << "before the registration";
        ASSERT_EQ(sram().vem_sas_registration(), 0);

        EXPECT_EQ(sram().vem_sram_readbyte(g - 1), 0x22);
        EXPECT_EQ(sram().vem_sram_readword(g - 2), 0x2211);
        EXPECT_EQ(sram().vem_sram_readbyte(g + 1), 0xFF);
        EXPECT_EQ(sram().vem_sram_readword(g + 2), -1);
        EXPECT_EQ(sram().vem_sram_readword(g), -1);
        EXPECT_EQ(sram().vem_sram_readdword(g), 0x66554400) << "the count byte was emptied";
    }

    reload();
    attach(MiB);
    configure(SRAM_MODE_DIRECT);
    ASSERT_EQ(sram().vem_sram_writeword(MiB - 4095, 0x6655), 0);
    ASSERT_EQ(sram().vem_sas_registration(), 0);
    EXPECT_EQ(sram().vem_sram_readbyte(MiB - 4095), 0x55);
    EXPECT_EQ(sram().vem_sram_readword(MiB - 4095), 0x6655);
}

struct device_case {
    uint32_t device;
    uint32_t mode;
    bool fits;
};

class small_device : public region_test, public ::testing::WithParamInterface<device_case> {};

// The area is registered only where it fits the device; a device of exactly
// one area registers at base 0, and the usable size never wraps.
TEST_P(small_device, RegistersOnlyWhereTheAreaFits) {
    const device_case c = GetParam();
    RAZAZIZ_ATTACH(c.device);
    poke(0, pattern(c.device, 1));
    configure(c.mode);
    ASSERT_EQ(sram().vem_sas_registration(), 0);
    const uint32_t logical = logical_size(c.mode, c.device);
    const uint32_t usable = c.fits ? (logical > 4096 ? logical - 4096 : 0) : logical;
    EXPECT_EQ(sram().vem_sram_size(), static_cast<int32_t>(usable));

    bytes expected = peek(0, c.device);
    const bytes data = pattern(area_size(c.mode), 40);
    EXPECT_EQ(write_SAS(0, data), c.fits ? static_cast<int32_t>(data.size()) : 0);
    if (c.fits)
        put_area(expected, c.mode, 0, data);
    EXPECT_TRUE(device_is(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, small_device,
    ::testing::Values(device_case{4096, SRAM_MODE_DIRECT, true},
                      device_case{4097, SRAM_MODE_DIRECT, true},
                      device_case{4095, SRAM_MODE_DIRECT, false},
                      device_case{4096, SRAM_MODE_MIRROR | SRAM_MODE_DIRECT, true},
                      device_case{4092, SRAM_MODE_MIRROR | SRAM_MODE_DIRECT, false},
                      device_case{8192, SRAM_MODE_DUAL | SRAM_MODE_DIRECT, true},
                      device_case{8184, SRAM_MODE_DUAL | SRAM_MODE_DIRECT, false},
                      device_case{8200, SRAM_MODE_DUAL | SRAM_MODE_DIRECT, true}));

// A registration belongs to the device it was made on. A device opened
// later must never find the area over its ordinary data.
TEST_F(sas_registration, AnotherDeviceLaterNeverGetsOrdinaryDataOverwritten) {
    for (const uint32_t later : {64 * 1024u, 2 * MiB}) {
        SCOPED_TRACE("later device of " + std::to_string(later) + " bytes");
        reload();
        attach(MiB);
        configure(SRAM_MODE_DIRECT);
        ASSERT_EQ(sram().vem_sas_registration(), 0);
        ASSERT_EQ(sram().vem_sram_access(SRAM_MODE_DIRECT | SRAM_MODE_RELEASE), 0);

        attach(later);
        configure(SRAM_MODE_DIRECT);
        const int32_t usable = sram().vem_sram_size();
        ASSERT_EQ(usable, static_cast<int32_t>(later - 4096));
        const bytes data(4096, 0xEE);
        write_SAS(0, data);
        sram().vem_sram_writeexception(0x99);
        EXPECT_TRUE(device_is(bytes(static_cast<size_t>(usable), 0))) << "ordinary data written";
    }
}

// Dual-bank area writes store both copies and report success only when
// both did; reads take bank B's pass.
TEST_F(sas_registration, DualBankCopiesUnderFaults) {
    RAZAZIZ_NEEDS_FAULTS();
    const uint32_t a = MiB / 2 - 4096;
    const uint32_t b = MiB - 4096;
    const bytes data = {1, 2, 3, 4};
    const bytes stored = mirrored(data);
    for (const uint32_t failing : {1u, 2u}) {
        SCOPED_TRACE("write " + std::to_string(failing) + " fails");
        reload();
        attach(MiB);
        configure(SRAM_MODE_DUAL | SRAM_MODE_DIRECT);
        ASSERT_EQ(sram().vem_sas_registration(), 0);
        forget_requests();
        fail_request(RB24SIM_WRITE, failing);
        EXPECT_EQ(write_SAS(0, data), 0);
        if (on_simulator()) {
            EXPECT_EQ(requests(),
                      (lines{"set " + std::to_string(a),
                             "write " + std::to_string(a) + " 8" + (failing == 1 ? " fail" : ""),
                             "set " + std::to_string(b),
                             "write " + std::to_string(b) + " 8" + (failing == 2 ? " fail" : "")}));
        }
        EXPECT_EQ(peek(a, 8), failing == 1 ? bytes(8, 0) : stored);
        EXPECT_EQ(peek(b, 8), failing == 2 ? bytes(8, 0) : stored);
    }

    poke(a, mirrored({5, 6, 7, 8}));
    poke(b, stored);
    fail_request(RB24SIM_READ, 1);
    int32_t result = 0;
    EXPECT_EQ(read_SAS(0, 4, &result), data);
    EXPECT_EQ(result, 4) << "bank A's pass does not decide";
    fail_request(RB24SIM_READ, 2);
    bytes buffer(4);
    EXPECT_EQ(sram().vem_sram_read_SAS(0, buffer.data(), 4), 0) << "bank B's pass fails";
}

} // namespace
