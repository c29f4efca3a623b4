// The identification record: the driver's three texts and the library's
// part number and revision, each a text and one NUL in its 32-byte field.
#include <array>
#include <cstddef>

#include "sram_fixture.h"

namespace {

using lines = std::vector<std::string>;
using reply = std::array<char, 192>;

constexpr char caller_byte = 0x5A;

// The record callers declare: five 32-byte fields, 160 bytes, in both builds.
static_assert(sizeof(sram_inventory) == 160);
static_assert(offsetof(sram_inventory, driver_text_2) == 32);
static_assert(offsetof(sram_inventory, driver_text_3) == 64);
static_assert(offsetof(sram_inventory, library_part_number) == 96);
static_assert(offsetof(sram_inventory, library_revision) == 128);

// The driver's reply is process-wide and no call restores it, so the suite
// puts back the one it found. Every case sets the simulated driver's reply.
sram_inventory found{};

class inventory : public sram_test {
  protected:
    void SetUp() override {
        sram_test::SetUp();
        RAZAZIZ_NEEDS_SIMULATOR();
    }
    static void SetUpTestSuite() {
        if (!on_simulator())
            return;
        ASSERT_EQ(rb24sim_attach(MiB), 0);
        const razaziz_api &api = load_razaziz();
        ASSERT_EQ(api.vem_sram_inventory(&found), 0);
        api.vem_sram_access(SRAM_MODE_DIRECT | SRAM_MODE_RELEASE); // frees the copy it loaded
        unload_razaziz();
    }
    static void TearDownTestSuite() {
        if (!on_simulator())
            return;
        reply r{};
        std::memcpy(r.data(), found.driver_text_1, 96);
        set_reply(r);
    }

    static void set_reply(const reply &r) { rb24sim_set_inventory(r.data(), 192); }

    static sram_inventory blank_record() {
        sram_inventory record;
        std::memset(&record, caller_byte, sizeof record);
        return record;
    }

    // A field holding text, its NUL, and the caller's bytes behind them.
    static std::string field(const std::string &text) {
        std::string f = text;
        f += '\0';
        f.resize(32, caller_byte);
        return f;
    }
    static std::string field_of(const char (&f)[32]) { return std::string(f, 32); }
};

reply texts(const std::string &t1, const std::string &t2, const std::string &t3) {
    reply r{};
    std::memcpy(r.data(), t1.data(), t1.size());
    std::memcpy(r.data() + 32, t2.data(), t2.size());
    std::memcpy(r.data() + 64, t3.data(), t3.size());
    return r;
}

TEST_F(inventory, BeforeAnyAccessOpensAndLoadsTheCopy) {
    set_reply(texts("abc", "", "SN-0042"));
    sram_inventory record = blank_record();
    EXPECT_EQ(sram().vem_sram_inventory(&record), 0);
    EXPECT_EQ(requests(), (lines{"open", "size", "set 0", "read 0 1048576", "inventory"}));

    EXPECT_EQ(field_of(record.driver_text_1), field("abc"));
    EXPECT_EQ(field_of(record.driver_text_2), field(""));
    EXPECT_EQ(field_of(record.driver_text_3), field("SN-0042"));
    EXPECT_EQ(field_of(record.library_part_number), field("LWD 517 3846"));
    EXPECT_EQ(field_of(record.library_revision), field("K3F27"));

    // The copy it loaded stays: configuring reads nothing again.
    forget_requests();
    EXPECT_EQ(sram().vem_sram_access(0), 0);
    EXPECT_EQ(requests(), lines{"size"});
}

// A text that fills its 32 bytes is cut to 31 characters and the NUL; no
// field takes bytes of the next text, and the reply past the third text is
// never read.
TEST_F(inventory, TextsWithoutNulAreCutTo31Characters) {
    reply r;
    r.fill('Q');
    std::memset(r.data(), 'A', 32);
    std::memset(r.data() + 32, 'B', 32);
    std::memset(r.data() + 64, 'C', 32);
    set_reply(r);
    configure(SRAM_MODE_DIRECT);
    sram_inventory record = blank_record();
    EXPECT_EQ(sram().vem_sram_inventory(&record), 0);
    EXPECT_EQ(requests(), lines{"inventory"});

    EXPECT_EQ(field_of(record.driver_text_1), std::string(31, 'A') + '\0');
    EXPECT_EQ(field_of(record.driver_text_2), std::string(31, 'B') + '\0');
    EXPECT_EQ(field_of(record.driver_text_3), std::string(31, 'C') + '\0');
    // The library's own texts are the same whatever the driver says.
    EXPECT_EQ(field_of(record.library_part_number), field("LWD 517 3846"));
    EXPECT_EQ(field_of(record.library_revision), field("K3F27"));
}

TEST_F(inventory, NoDriverLeavesTheRecordUntouched) {
    rb24sim_detach();
    sram_inventory record = blank_record();
    EXPECT_EQ(sram().vem_sram_inventory(&record), -1);
    EXPECT_EQ(requests(), lines{"open fail"});
    const sram_inventory blank = blank_record();
    EXPECT_EQ(std::memcmp(&record, &blank, sizeof record), 0);
}

TEST_F(inventory, RefusedRequestLeavesTheRecordUntouched) {
    set_reply(texts("abc", "def", "ghi"));
    configure(SRAM_MODE_DIRECT);
    rb24sim_inject(RB24SIM_GET_INVENTORY, 1, RB24SIM_FAIL, 0);
    sram_inventory record = blank_record();
    EXPECT_EQ(sram().vem_sram_inventory(&record), 0);
    EXPECT_EQ(requests(), lines{"inventory fail"});
    const sram_inventory blank = blank_record();
    EXPECT_EQ(std::memcmp(&record, &blank, sizeof record), 0);
}

// A first open whose loading of the copy fails counts as no device; the next
// call finds the link open and fills the record.
TEST_F(inventory, FailedFirstLoadingThenFilled) {
    set_reply(texts("abc", "def", "ghi"));
    rb24sim_inject(RB24SIM_READ, 1, RB24SIM_FAIL, 0);
    sram_inventory record = blank_record();
    EXPECT_EQ(sram().vem_sram_inventory(&record), -1);
    const sram_inventory blank = blank_record();
    EXPECT_EQ(std::memcmp(&record, &blank, sizeof record), 0);

    forget_requests();
    EXPECT_EQ(sram().vem_sram_inventory(&record), 0);
    EXPECT_EQ(requests(), lines{"inventory"});
    EXPECT_EQ(field_of(record.driver_text_2), field("def"));
}

TEST_F(inventory, AfterAReleaseOpensAgainWithoutLoading) {
    set_reply(texts("abc", "def", "ghi"));
    ASSERT_EQ(sram().vem_sram_access(SRAM_MODE_RELEASE), 0);
    forget_requests();
    sram_inventory record = blank_record();
    EXPECT_EQ(sram().vem_sram_inventory(&record), 0);
    EXPECT_EQ(requests(), (lines{"open", "size", "inventory"}));
    EXPECT_EQ(field_of(record.driver_text_3), field("ghi"));
}

} // namespace
