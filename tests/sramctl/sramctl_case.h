// The fixture of the sramctl tests: a temporary folder with a zeroed 64 KiB
// image for each case, sramctl run on it, and the image's bytes to look at.
//
// Where things lie on the 64 KiB device:
//   plain   SAS area 0xF000-0xFFFF; reserved block 0xE000-0xFFFF
//   mirror  logical offset o at device 2o (copy 2 two bytes on);
//           SAS area logical 0x7800 (device 0xF000)
//   dual    bank A at device 2o, bank B at device 2o + 0x8000;
//           SAS area logical 0x3800 of each bank (device 0x7000, 0xF000)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sramctl_run.h"

namespace sramctl_test {

using bytes = std::vector<uint8_t>;

inline constexpr uint32_t image_size = 64 * 1024;
inline constexpr uint32_t bank_b_device = image_size / 2; // device offset of bank B

inline bytes text_bytes(const std::string &text) {
    return bytes(text.begin(), text.end());
}

class sramctl_case : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // sramctl --image <the case's image> args...
    run_result run(const std::vector<std::string> &args, const std::string &input = "") const;
    // The same with the options given; their directory is the case's folder.
    run_result run_with(const std::vector<std::string> &args, run_options options) const;
    // sramctl args... in the case's folder, with environment added.
    run_result run_in_folder(const std::vector<std::string> &args,
                             const std::vector<std::string> &environment = {}) const;

    // Replaces the case's image by a zeroed one of another size.
    void replace_image(uint32_t size) const;

    bytes image() const;
    bytes image_at(uint32_t offset, uint32_t length) const;
    void poke(uint32_t offset, const bytes &data) const;

    const std::string &folder() const { return folder_; }
    const std::string &image_path() const { return image_path_; }

  private:
    std::string folder_;
    std::string image_path_;
};

// The run ended with status 0 and printed nothing on standard error.
::testing::AssertionResult succeeded(const run_result &r);

// The fields a --json run's document holds for its command, compact as
// sramctl writes them: {"offset":6}. The members every document has
// around them (json_format_version 2, version, and exit_status, which must
// be the run's) are checked and left out; a run whose output is not one
// such document fails the case and gives "".
std::string fields_of(const run_result &r);

// The versions every --json document holds, as its "version" member.
std::string versions_json();

// text as a JSON string, quotes included, as sramctl writes it.
std::string json_quoted(const std::string &text);

} // namespace sramctl_test
