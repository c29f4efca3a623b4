// Every request of a transfer made to fail in every way the driver can:
// the transfer reports its failure and sends nothing after the failed
// request (but bank B's pass of a dual-bank block transfer) except, after
// a failed write, the read of its range into the shadow. Afterwards the
// shadow equals the device, or, where that read failed too, the library
// sends nothing more and refuses every call until a configuration loads
// the shadow afresh; the transfer then succeeds when it is made again.
#include <functional>
#include <sstream>

#include "transfer_support.h"

namespace {

struct sweep_case {
    const char *name;
    uint32_t mode;
    std::function<int64_t(const razaziz_api &, uint8_t *buffer)> run;
    int64_t failure;
    // Mirrored block reads place nothing from a failed fetch.
    bool buffer_kept = false;
    // Dual-bank block transfers run bank B's pass whatever bank A's did;
    // reads take their result from bank B alone.
    bool banks_independent = false;
    bool bank_a_failure_counts = true;
};

void PrintTo(const sweep_case &c, std::ostream *os) {
    *os << c.name;
}

struct fault {
    uint32_t kind;
    uint32_t value;
    bool reread_fails = false; // a failed write whose read into the shadow fails too
};

// Small, for the many fresh starts; the transfers stay near its start.
constexpr uint32_t device_size = 64 * 1024;

class fault_sweep : public transfer_test, public ::testing::WithParamInterface<sweep_case> {
  protected:
    void start() {
        reload();
        attach(device_size);
        const bytes bank = mirror_image(pattern(device_size / 4));
        poke(0, bank);
        poke(device_size / 2, bank);
        configure_with_copy(GetParam().mode);
    }
    int64_t run(bytes &buffer) {
        buffer.assign(64, 0xEE);
        return GetParam().run(sram(), buffer.data());
    }
};

uint32_t request_of(const std::string &line) {
    if (line.rfind("set ", 0) == 0)
        return RB24SIM_SET_OFFSET;
    return line.rfind("read ", 0) == 0 ? RB24SIM_READ : RB24SIM_WRITE;
}

// How often a request of that kind comes in lines up to and with index i.
uint32_t nth_of(const lines &clean, size_t i, uint32_t request) {
    uint32_t nth = 0;
    for (size_t j = 0; j <= i; ++j)
        nth += request_of(clean[j]) == request ? 1u : 0u;
    return nth;
}

// What the trace shows of a request that met the fault.
std::string faulted(const std::string &line, const fault &f) {
    if (f.kind == RB24SIM_FAIL || f.kind == RB24SIM_TORN)
        return line + " fail";
    if (f.kind == RB24SIM_SHORT)
        return line + "=" + std::to_string(f.value);
    return line; // a status other than 0 comes with a call that succeeded
}

// The write a request belongs to: the request itself, or the write its
// positioning starts; empty for a read's requests.
std::string write_of(const lines &clean, size_t i) {
    if (request_of(clean[i]) == RB24SIM_SET_OFFSET && i + 1 < clean.size())
        return write_of(clean, i + 1);
    return request_of(clean[i]) == RB24SIM_WRITE ? clean[i] : std::string();
}

// After a failed write: its range read from the device into the shadow.
lines reread_of(const std::string &write, bool fails) {
    std::istringstream words(write);
    std::string request, offset, length;
    words >> request >> offset >> length;
    return {"set " + offset, "read " + offset + " " + length + (fails ? " fail" : "")};
}

// Every way the driver can fail the request of clean at index i.
std::vector<fault> faults_of(const lines &clean, size_t i) {
    std::vector<fault> faults = {{RB24SIM_FAIL, 0}};
    if (request_of(clean[i]) == RB24SIM_SET_OFFSET) {
        faults.push_back({RB24SIM_STATUS, 7});
        return faults;
    }
    const auto asked = static_cast<uint32_t>(std::stoul(clean[i].substr(clean[i].rfind(' ') + 1)));
    faults.push_back({RB24SIM_SHORT, asked / 2});
    if (request_of(clean[i]) == RB24SIM_WRITE) {
        faults.push_back({RB24SIM_TORN, asked / 2});
        faults.push_back({RB24SIM_FAIL, 0, true});
    }
    return faults;
}

TEST_P(fault_sweep, FailsCleanlyAtEveryRequest) {
    const sweep_case &c = GetParam();
    bytes buffer;
    start();
    const int64_t success = run(buffer);
    ASSERT_NE(success, c.failure);
    const lines clean = requests();
    const size_t bank_b = c.banks_independent ? clean.size() / 2 : clean.size();

    for (size_t i = 0; i < clean.size(); ++i) {
        const uint32_t request = request_of(clean[i]);
        for (const fault &f : faults_of(clean, i)) {
            SCOPED_TRACE(clean[i] + " meets fault " + std::to_string(f.kind) +
                         (f.reread_fails ? ", and so does the read after it" : ""));
            start();
            rb24sim_inject(request, nth_of(clean, i, request), f.kind, f.value);
            if (f.reread_fails)
                rb24sim_inject(RB24SIM_READ, nth_of(clean, i, RB24SIM_READ) + 1, RB24SIM_FAIL, 0);
            const int64_t got = run(buffer);

            lines expected(clean.begin(), clean.begin() + static_cast<std::ptrdiff_t>(i));
            expected.push_back(faulted(clean[i], f));
            const std::string write = write_of(clean, i);
            // A status other than 0 on a write's positioning fails the write too.
            if (!write.empty())
                expected = joined(expected, reread_of(write, f.reread_fails));
            // A library that no longer vouches for its shadow sends nothing more.
            if (i < bank_b && !f.reread_fails)
                expected.insert(expected.end(), clean.begin() + static_cast<std::ptrdiff_t>(bank_b),
                                clean.end());
            EXPECT_EQ(requests(), expected);
            EXPECT_EQ(got, i < bank_b && !c.bank_a_failure_counts ? success : c.failure);
            if (c.buffer_kept) {
                EXPECT_EQ(buffer, bytes(64, 0xEE));
            }

            const bool refusing = sram().vem_sram_readbyte(UINT32_MAX) == RAZAZIZ_FAILED_BYTE;
            EXPECT_EQ(refusing, f.reread_fails);
            EXPECT_TRUE(shadow_is_device_or_refusing(device_size));
            if (refusing) {
                EXPECT_EQ(sram().vem_sram_access(c.mode & ~SRAM_MODE_DIRECT), 0);
                EXPECT_EQ(requests(), (lines{"set 0", "read 0 65536", "size"}))
                    << "the shadow loaded afresh";
                EXPECT_TRUE(shadow_is_device_or_refusing(device_size));
            }
            configure(c.mode);
            EXPECT_EQ(run(buffer), success) << "made again";
        }
    }
}

const bytes source = pattern(16, 101);

INSTANTIATE_TEST_SUITE_P(
    Transfers, fault_sweep,
    ::testing::Values(
        sweep_case{
            "mirrored_block_write_with_both_edges", SRAM_MODE_MIRROR | SRAM_MODE_VERIFY,
            [](const razaziz_api &s, uint8_t *) { return s.vem_sram_write(1, source.data(), 6); },
            0},
        sweep_case{
            "plain_block_write", SRAM_MODE_VERIFY,
            [](const razaziz_api &s, uint8_t *) { return s.vem_sram_write(3, source.data(), 5); },
            0},
        sweep_case{
            "dual_block_write", SRAM_MODE_DUAL | SRAM_MODE_VERIFY,
            [](const razaziz_api &s, uint8_t *) { return s.vem_sram_write(2, source.data(), 3); },
            0, false, true},
        sweep_case{"mirrored_block_read", SRAM_MODE_MIRROR | SRAM_MODE_DIRECT,
                   [](const razaziz_api &s, uint8_t *b) { return s.vem_sram_read(1, b, 6); }, 0,
                   true},
        sweep_case{"plain_block_read", SRAM_MODE_DIRECT,
                   [](const razaziz_api &s, uint8_t *b) { return s.vem_sram_read(3, b, 5); }, 0},
        sweep_case{"dual_block_read", SRAM_MODE_DUAL | SRAM_MODE_DIRECT,
                   [](const razaziz_api &s, uint8_t *b) { return s.vem_sram_read(3, b, 4); }, 0,
                   false, true, false},
        sweep_case{"mirrored_byte_write", SRAM_MODE_MIRROR | SRAM_MODE_DIRECT | SRAM_MODE_VERIFY,
                   [](const razaziz_api &s, uint8_t *) { return s.vem_sram_writebyte(5, 0x3C); },
                   0xFF},
        sweep_case{"mirrored_word_write_across_words",
                   SRAM_MODE_MIRROR | SRAM_MODE_DIRECT | SRAM_MODE_VERIFY,
                   [](const razaziz_api &s, uint8_t *) { return s.vem_sram_writeword(7, 0x1234); },
                   0xFF},
        sweep_case{
            "mirrored_double_word_write", SRAM_MODE_MIRROR | SRAM_MODE_VERIFY,
            [](const razaziz_api &s, uint8_t *) { return s.vem_sram_writedword(4, 0x11223344); },
            0xFF},
        sweep_case{
            "plain_double_word_write", SRAM_MODE_DIRECT | SRAM_MODE_VERIFY,
            [](const razaziz_api &s, uint8_t *) { return s.vem_sram_writedword(1, 0x11223344); },
            0xFF},
        sweep_case{"dual_word_write", SRAM_MODE_DUAL | SRAM_MODE_DIRECT | SRAM_MODE_VERIFY,
                   [](const razaziz_api &s, uint8_t *) { return s.vem_sram_writeword(6, 0x1234); },
                   0xFF},
        sweep_case{"mirrored_word_read", SRAM_MODE_MIRROR | SRAM_MODE_DIRECT,
                   [](const razaziz_api &s, uint8_t *) { return int64_t{s.vem_sram_readword(7)}; },
                   -1},
        sweep_case{"plain_word_read_across_double_words", SRAM_MODE_DIRECT,
                   [](const razaziz_api &s, uint8_t *) { return int64_t{s.vem_sram_readword(7)}; },
                   -1},
        sweep_case{"plain_byte_read", SRAM_MODE_DIRECT,
                   [](const razaziz_api &s, uint8_t *) { return int64_t{s.vem_sram_readbyte(6)}; },
                   0xFF},
        sweep_case{"dual_double_word_read", SRAM_MODE_DUAL | SRAM_MODE_DIRECT,
                   [](const razaziz_api &s, uint8_t *) { return int64_t{s.vem_sram_readdword(4)}; },
                   -1}),
    [](const ::testing::TestParamInfo<sweep_case> &param) {
        return std::string(param.param.name);
    });

} // namespace
