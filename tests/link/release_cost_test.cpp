// What a release asks of the driver on a configured library: a release
// configures once more with its own mode byte before it frees everything and
// gives the handle back, so SRAM_MODE_DIRECT keeps it to one size request
// and the close, and a mode that wants the shadow reads the whole device
// when none is loaded.
#include "sram_fixture.h"

namespace {

struct release_case {
    uint32_t configured;
    uint32_t release;
    std::vector<std::string> requests;
};

void PrintTo(const release_case &c, std::ostream *os) {
    *os << "configured " << c.configured << ", released with " << c.release;
}

class release_cost : public sram_test, public ::testing::WithParamInterface<release_case> {};

TEST_P(release_cost, IsWhatTheReleaseModeAsks) {
    RAZAZIZ_NEEDS_SIMULATOR();
    const release_case c = GetParam();
    configure(c.configured);
    EXPECT_EQ(sram().vem_sram_access(c.release), 0);
    EXPECT_EQ(requests(), c.requests);
    EXPECT_EQ(sram().vem_sram_readbyte(0), RAZAZIZ_FAILED_BYTE) << "released";
}

constexpr uint32_t mirror_verify = SRAM_MODE_MIRROR | SRAM_MODE_VERIFY;
constexpr uint32_t direct_release = SRAM_MODE_DIRECT | SRAM_MODE_RELEASE;

INSTANTIATE_TEST_SUITE_P(
    configured_library, release_cost,
    ::testing::Values(
        release_case{mirror_verify, direct_release, {"size", "close"}},
        release_case{mirror_verify, mirror_verify | SRAM_MODE_RELEASE, {"size", "close"}},
        release_case{SRAM_MODE_DIRECT, direct_release, {"size", "close"}},
        release_case{
            SRAM_MODE_DIRECT, SRAM_MODE_RELEASE, {"set 0", "read 0 1048576", "size", "close"}}));

} // namespace
