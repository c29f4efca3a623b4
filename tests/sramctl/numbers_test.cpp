// One form for every number: decimal or 0x hex, optionally with K, M or G
// (KiB, MiB, GiB), taken alike by OFFSET, LENGTH and --size.
#include "sramctl_case.h"

namespace sramctl_test {
namespace {

struct number_case {
    std::string text;
    uint32_t value;
};

class number_form_test : public sramctl_case, public ::testing::WithParamInterface<number_case> {
  protected:
    void SetUp() override {
        sramctl_case::SetUp();
        bytes pattern(image_size);
        for (size_t i = 0; i < pattern.size(); ++i)
            pattern[i] = static_cast<uint8_t>(i * 7 + i / 256);
        poke(0, pattern);
    }
};

TEST_P(number_form_test, offset_and_length_take_it_alike) {
    const uint32_t n = GetParam().value;
    const run_result from = run({"read", GetParam().text, "3", "--raw"});
    ASSERT_TRUE(succeeded(from));
    EXPECT_EQ(bytes(from.out.begin(), from.out.end()), image_at(n, 3));
    const run_result length = run({"read", "0", GetParam().text, "--raw"});
    ASSERT_TRUE(succeeded(length));
    EXPECT_EQ(bytes(length.out.begin(), length.out.end()), image_at(0, n));
}

TEST_P(number_form_test, size_takes_it_too) {
    // The case's image holds 64K: any other size that is allowed is named
    // in the refusal, so the message shows the number the form stood for.
    const run_result r = run({"--size", GetParam().text, "info"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(
        r.err.find("holds 65536 bytes but --size asks for " + std::to_string(GetParam().value)),
        std::string::npos)
        << r.err;
}

INSTANTIATE_TEST_SUITE_P(forms, number_form_test,
                         ::testing::Values(number_case{"32768", 32768},
                                           number_case{"0x8000", 32768},
                                           number_case{"0X8000", 32768}, number_case{"32K", 32768},
                                           number_case{"32k", 32768}, number_case{"32KiB", 32768},
                                           number_case{"32kib", 32768}, number_case{"0x20K", 32768},
                                           number_case{"0x30KiB", 49152},
                                           number_case{"48k", 49152}));

struct size_case {
    std::string size;
    std::string message; // part of the error line
};

class size_limit_test : public sramctl_case, public ::testing::WithParamInterface<size_case> {};

// The largest images: units up to G, and 2G - 4K the largest --size, as
// vem_sram_size tells a size as a signed 32-bit number.
TEST_P(size_limit_test, units_reach_the_largest_size) {
    const run_result r = run({"--size", GetParam().size, "info"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    sizes, size_limit_test,
    ::testing::Values(size_case{"1G", "--size asks for 1073741824"},
                      size_case{"1GiB", "--size asks for 1073741824"},
                      size_case{"1024M", "--size asks for 1073741824"},
                      size_case{"1MiB", "--size asks for 1048576"},
                      size_case{"0x7ffff000", "--size asks for 2147479552"},
                      size_case{"2097148K", "--size asks for 2147479552"},
                      size_case{"2G", "--size '2G' is above 2G - 4K (2147479552 bytes), the "
                                      "largest allowed"},
                      size_case{"0x7ffff001", "is above 2G - 4K (2147479552 bytes)"},
                      size_case{"4G", "--size '4G' is above 2G - 4K (2147479552 bytes)"},
                      size_case{"0x7fffe001", "is not allowed: give a multiple of 4K from 32K "
                                              "to 2G - 4K"},
                      size_case{"1KB", "--size '1KB' is not a number: give decimal or 0x hex, "
                                       "optionally followed by K, M or G (KiB, MiB, GiB)"}));

} // namespace
} // namespace sramctl_test
