// read and write through each layout: what lands on the device, what comes
// back, and the forms the data comes in and goes out.
#include <fstream>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

// One text written in one layout, with the device bytes it must become.
struct placement {
    const char *mode;
    std::string offset;
    std::string text;
    uint32_t device_offset; // where the layout puts the first device byte
    bytes device_bytes;     // what it puts there
    // 0 can mean "none" because bank B begins at bank_b_device, 0x8000.
    uint32_t bank_b_offset; // the same bytes again in the dual layout's bank B, else 0
};

class placement_test : public sramctl_case, public ::testing::WithParamInterface<placement> {};

// Checks the image before reading back, so a write and a read that misplace bytes in the same way
// are still caught.
TEST_P(placement_test, written_record_lands_in_the_layout_and_reads_back) {
    const placement &p = GetParam();
    ASSERT_TRUE(succeeded(run({"--mode", p.mode, "write", p.offset, p.text})));
    EXPECT_EQ(image_at(p.device_offset, uint32_t(p.device_bytes.size())), p.device_bytes);
    if (p.bank_b_offset != 0) {
        EXPECT_EQ(image_at(p.bank_b_offset, uint32_t(p.device_bytes.size())), p.device_bytes);
    }

    // Raw output is the bytes alone, with no dump and no line end, so it can be compared with the
    // text as it is.
    const run_result back =
        run({"--mode", p.mode, "read", p.offset, std::to_string(p.text.size()), "--raw"});
    ASSERT_TRUE(succeeded(back));
    EXPECT_EQ(back.out, p.text);
}

// Each word of two bytes is stored twice in a row: "abcd" at mirror offset 0x10 becomes abab cdcd
// from device 0x20. At offset 0x11, 'a' is the high byte of word 0x10 and lands at 0x21 and 0x23,
// while 'b' is the low byte of word 0x12 and lands at 0x24 and 0x26. The zeros between them show
// that the neighbouring bytes were left alone.
INSTANTIATE_TEST_SUITE_P(
    layouts, placement_test,
    ::testing::Values(
        placement{"plain", "0x10", "abc", 0x10, {'a', 'b', 'c'}, 0},
        placement{"mirror", "0x10", "abcd", 0x20, {'a', 'b', 'a', 'b', 'c', 'd', 'c', 'd'}, 0},
        // An odd offset: the high byte of one word and the low byte of the next.
        placement{"mirror", "0x11", "ab", 0x20, {0, 'a', 0, 'a', 'b', 0, 'b', 0}, 0},
        placement{"nocheck", "0x10", "ab", 0x20, {'a', 'b', 'a', 'b'}, 0},
        placement{"dual", "0x10", "ab", 0x20, {'a', 'b', 'a', 'b'}, bank_b_device + 0x20},
        placement{"dual,verify,direct", "0", "xy", 0, {'x', 'y', 'x', 'y'}, bank_b_device}));

TEST_F(sramctl_case, read_shows_the_xxd_dump_from_the_offset) {
    // Ten bytes, with a space allowed between the digits. 00, ff and 7f have no printable form and
    // show as dots.
    ASSERT_TRUE(succeeded(run({"write", "0x20", "--hex", "48656c6c6f00ff7f 2122"})));
    ASSERT_TRUE(succeeded(run({"write", "0x30", "0123456789"})));
    // 26 bytes are one full line of 16 and one of 10. The short line is padded, so its text starts
    // in the same column.
    const run_result r = run({"read", "0x20", "26"});
    ASSERT_TRUE(succeeded(r));
    EXPECT_EQ(r.out, "00000020: 4865 6c6c 6f00 ff7f 2122 0000 0000 0000  Hello...!\"......\n"
                     "00000030: 3031 3233 3435 3637 3839                 0123456789\n");
}

TEST_F(sramctl_case, read_gives_json_or_a_file) {
    ASSERT_TRUE(succeeded(run({"write", "5", "--hex", "a0b1c2"})));
    const run_result json = run({"--json", "read", "5", "3"});
    ASSERT_TRUE(succeeded(json));
    EXPECT_EQ(fields_of(json), R"({"offset":5,"length":3,"hex":"a0b1c2"})");

    const std::string file = folder() + "/out.bin";
    // With -o the bytes go to the file and standard output stays empty. Writing that file back at
    // another offset shows that it holds the data itself and not a dump.
    const run_result to_file = run({"read", "5", "3", "-o", file});
    ASSERT_TRUE(succeeded(to_file));
    EXPECT_EQ(to_file.out, "");
    const run_result copied = run({"write", "0x100", "--file", file});
    ASSERT_TRUE(succeeded(copied));
    EXPECT_EQ(image_at(0x100, 3), (bytes{0xa0, 0xb1, 0xc2}));
}

// One way of handing data to write: args follow the offset, input is given on standard input, and
// stored is what the device must then hold.
struct data_source {
    std::vector<std::string> args;
    std::string input;
    bytes stored;
};

class data_source_test : public sramctl_case, public ::testing::WithParamInterface<data_source> {};

TEST_P(data_source_test, write_takes_the_data_from_its_source) {
    std::vector<std::string> args{"write", "0x40"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    ASSERT_TRUE(succeeded(run(args, GetParam().input)));
    EXPECT_EQ(image_at(0x40, uint32_t(GetParam().stored.size())), GetParam().stored);
}

// With no data argument, write reads standard input, as it does for "--file -". That string is
// given its length of 4 because it begins with a zero byte, which would otherwise end it at once.
// Its line end, carriage return and 0x80 must arrive unchanged.
INSTANTIATE_TEST_SUITE_P(
    sources, data_source_test,
    ::testing::Values(data_source{{"hi there"}, "", text_bytes("hi there")},
                      data_source{{"--hex", "00ff10"}, "", {0x00, 0xff, 0x10}},
                      data_source{{}, std::string("\0\n\r\x80", 4), {0x00, 0x0a, 0x0d, 0x80}},
                      data_source{{"--file", "-"}, "from stdin", text_bytes("from stdin")}));

TEST_F(sramctl_case, a_file_of_data_is_written_whole) {
    const std::string file = folder() + "/data.bin";
    // The pattern repeats only after 256 bytes and neighbours differ, so lost, swapped or shifted
    // bytes show up. In the mirror the 300 bytes are 150 words and take 600 bytes of the device.
    bytes data(300);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char *>(data.data()), std::streamsize(data.size()));
    ASSERT_TRUE(succeeded(run({"--mode", "mirror", "write", "0x200", "-f", file})));
    const run_result back = run({"--mode", "mirror", "read", "0x200", "300", "--raw"});
    ASSERT_TRUE(succeeded(back));
    EXPECT_EQ(bytes(back.out.begin(), back.out.end()), data);
}

TEST_F(sramctl_case, lengths_take_k_and_m_as_sizes_do) {
    // 0x3FF is the last of the first 1024 bytes, so finding the mark at the end of the output
    // proves both where the read starts and how long it is.
    poke(0x3FF, {0xAB});
    const run_result kibibyte = run({"read", "0", "1K", "--raw"});
    ASSERT_TRUE(succeeded(kibibyte));
    ASSERT_EQ(kibibyte.out.size(), 1024u);
    // char may be signed, and 0xAB would then compare as a negative number without the cast.
    EXPECT_EQ(uint8_t(kibibyte.out.back()), 0xAB);
    // A small k counts the same. 2048 bytes are the whole SAS area of this layout, logical 0x7800
    // to 0x7FFF.
    const run_result area = run({"--mode", "mirror", "sas", "read", "0", "2k", "--raw"});
    ASSERT_TRUE(succeeded(area));
    EXPECT_EQ(area.out.size(), 2048u);
    // The suffix also follows a hexadecimal number: 0x40 is 64, and 64 times 1024 is the 65536
    // bytes of the image.
    const run_result whole = run({"--size", "64K", "read", "0", "0x40K", "--raw"});
    ASSERT_TRUE(succeeded(whole));
    EXPECT_TRUE(bytes(whole.out.begin(), whole.out.end()) == image()) << "0x40K is 64K";
}

} // namespace
} // namespace sramctl_test
