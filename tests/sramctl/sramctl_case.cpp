/*
 * Gives each test a folder of its own with a zeroed device image, runs sramctl there and judges
 * what comes back. SetUp fixes the paths the other methods build on, so it has to come first;
 * TearDown removes the folder with whatever the commands left in it. Tests read and change the
 * image file directly between runs, and so see the device's bytes without relying on the program
 * under test. The free functions then check a run's status, standard error and JSON frame.
 */
#include "sramctl_case.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

namespace sramctl_test {

namespace {

bytes read_file(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(file), {});
}

} // namespace

void sramctl_case::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sramctl_test_XXXXXX").string();
    // mkdtemp writes the name it made over the XXXXXX, hence the writable data(). On failure the
    // ASSERT leaves before folder_ is set, and the test's body does not run.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    image_path_ = folder_ + "/device.img";
    replace_image(image_size);
}

void sramctl_case::replace_image(uint32_t size) const {
    std::ofstream(image_path_, std::ios::binary | std::ios::trunc)
        .write(std::string(size, '\0').data(), static_cast<std::streamsize>(size));
}

void sramctl_case::TearDown() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

run_result sramctl_case::run(const std::vector<std::string> &args, const std::string &input) const {
    run_options options;
    options.input = input;
    return run_with(args, options);
}

run_result sramctl_case::run_with(const std::vector<std::string> &args, run_options options) const {
    std::vector<std::string> all{"--image", image_path_};
    all.insert(all.end(), args.begin(), args.end());
    options.directory = folder_;
    return run_sramctl(all, options);
}

run_result sramctl_case::run_in_folder(const std::vector<std::string> &args,
                                       const std::vector<std::string> &environment) const {
    run_options options = in_folder(folder_);
    options.environment = environment;
    return run_sramctl(args, options);
}

bytes sramctl_case::image() const {
    return read_file(image_path_);
}

bytes sramctl_case::image_at(uint32_t offset, uint32_t length) const {
    const bytes all = image();
    // A range past the end gives no bytes, so a comparison with expected ones fails instead of
    // reading outside the vector.
    if (offset + length > all.size())
        return {};
    return bytes(all.begin() + static_cast<std::ptrdiff_t>(offset),
                 all.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

void sramctl_case::poke(uint32_t offset, const bytes &data) const {
    // in together with out opens the file without emptying it; out alone would truncate the image.
    // offset is the device's, so a test of the mirrored layout doubles the logical one.
    std::fstream file(image_path_, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(offset);
    file.write(reinterpret_cast<const char *>(data.data()),
               static_cast<std::streamsize>(data.size()));
}

::testing::AssertionResult succeeded(const run_result &r) {
    if (r.status == 0 && r.err.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "status " << r.status << ", stderr: " << r.err;
}

std::string versions_json() {
    return std::string(R"({"sramctl":")") + SRAMCTL_VERSION + R"(","library":")" + SRAMCTL_VERSION +
           R"(","library_part_number":"LWD 517 3846","library_revision":"K3F27"})";
}

std::string json_quoted(const std::string &text) {
    return nlohmann::json(text).dump();
}

std::string fields_of(const run_result &r) {
    using json = nlohmann::ordered_json;
    // With exceptions off, text that is not JSON gives a discarded value, which is_object() turns
    // down below.
    const json document = json::parse(r.out, nullptr, false);
    if (!document.is_object() || r.out.empty() || r.out.back() != '\n' ||
        r.out.find('\n') != r.out.size() - 1) {
        ADD_FAILURE() << "not one document on one line: " << r.out;
        return "";
    }
    const auto begin = document.begin();
    // ordered_json keeps the document's own order, so this checks that the frame's keys stand
    // first, second and last, with the command's fields between them.
    const std::vector<std::string> keys{begin.key(), std::next(begin).key(),
                                        std::prev(document.end()).key()};
    EXPECT_EQ(keys, (std::vector<std::string>{"json_format_version", "version", "exit_status"}))
        << r.out;
    EXPECT_EQ(document.value("json_format_version", 0), 2) << r.out;
    EXPECT_EQ(document.value("exit_status", -1), r.status) << r.out;
    EXPECT_EQ(document.value("version", json()).dump(), versions_json()) << r.out;
    json fields = document;
    for (const char *key : {"json_format_version", "version", "exit_status"})
        fields.erase(key);
    return fields.dump();
}

} // namespace sramctl_test
