// What sramctl draws on a terminal fits 80 columns: progress lines, redrawn
// in place, stay within 79 so the cursor never waits to wrap, and each
// line of info within 80 whatever the sizes (the device's path aside).
#include <filesystem>
#include <fstream>
#include <thread>

#include <sys/stat.h>

#include "sramctl_case.h"

namespace sramctl_test {
namespace {

constexpr uint64_t largest_image = (uint64_t{2} << 30) - 4096;

// The lines of text as a terminal shows them: split at line ends and at
// the carriage returns a redraw starts with.
std::vector<std::string> drawn_lines(const std::string &text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

class line_width_test : public sramctl_case,
                        public ::testing::WithParamInterface<std::vector<std::string>> {
  protected:
    // An image of 1000 KiB, so that the sizes take four digits, as wide as
    // binary units get ("1000 KiB of 1000 KiB").
    void SetUp() override {
        sramctl_case::SetUp();
        std::filesystem::resize_file(image_path(), 1000 * 1024);
    }
};

TEST_P(line_width_test, progress_lines_fit_79_columns) {
    std::vector<std::string> args = GetParam();
    for (std::string &a : args)
        if (a == "FILE")
            a = image_path(); // the image is a dump of itself
    run_options options;
    options.stderr_terminal = true;
    options.output_path = "/dev/null";
    const run_result r = run_with(args, options);
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NE(r.err, "") << "progress is drawn";
    for (const std::string &line : drawn_lines(r.err))
        EXPECT_LE(line.size(), 79u) << "'" << line << "'";
}

INSTANTIATE_TEST_SUITE_P(commands, line_width_test,
                         ::testing::Values(std::vector<std::string>{"dump", "-"},
                                           std::vector<std::string>{"verify", "FILE"},
                                           std::vector<std::string>{"--mode", "dual", "check"}));

// A restore from a named pipe reads it whole first, a stage named by the
// pipe's path: a long path loses its middle.
TEST_F(sramctl_case, progress_shortens_a_long_stage_in_its_middle) {
    const std::string fifo = folder() + "/" + std::string(60, 'n') + ".fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const bytes saved = image();
    std::thread writer([&] {
        std::ofstream(fifo, std::ios::binary)
            .write(reinterpret_cast<const char *>(saved.data()),
                   static_cast<std::streamsize>(saved.size()));
    });
    run_options options;
    options.stderr_terminal = true;
    const run_result r = run_with({"restore", fifo}, options);
    writer.join();
    ASSERT_EQ(r.status, 0) << r.err;
    bool shortened = false;
    for (const std::string &line : drawn_lines(r.err)) {
        EXPECT_LE(line.size(), 79u) << "'" << line << "'";
        shortened =
            shortened || (line.rfind("restore: reading fil", 0) == 0 &&
                          line.find("...nnnn") != std::string::npos &&
                          line.find("nnn.fifo': 64 KiB of 64 KiB (100%)") != std::string::npos);
    }
    EXPECT_TRUE(shortened) << r.err;
}

class info_width_test : public sramctl_case, public ::testing::WithParamInterface<const char *> {};

TEST_P(info_width_test, info_lines_fit_80_columns) {
    std::filesystem::resize_file(image_path(), largest_image);
    run_options options;
    options.stdout_terminal_columns = 80;
    const run_result r = run_with({"--mode", GetParam(), "info"}, options);
    ASSERT_TRUE(succeeded(r)) << r.err;
    const std::vector<std::string> lines = drawn_lines(r.out);
    ASSERT_GT(lines.size(), 10u) << r.out;
    EXPECT_EQ(lines[0], "device          image " + image_path());
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_LE(lines[i].size(), 80u) << "'" << lines[i] << "'";
}

INSTANTIATE_TEST_SUITE_P(layouts, info_width_test, ::testing::Values("plain", "mirror", "dual"));

} // namespace
} // namespace sramctl_test
