#include "sramctl_case.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace sramctl_test {

namespace {

bytes read_file(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(file), {});
}

} // namespace

void sramctl_case::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "sramctl_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    image_path_ = folder_ + "/device.img";
    replace_image(image_size);
}

void sramctl_case::replace_image(uint32_t size) const {
    std::ofstream(image_path_, std::ios::binary | std::ios::trunc)
        .write(std::string(size, '\0').data(), size);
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
    if (offset + length > all.size())
        return {};
    return bytes(all.begin() + offset, all.begin() + offset + length);
}

void sramctl_case::poke(uint32_t offset, const bytes &data) const {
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

std::string without_version(const std::string &document) {
    const std::string head = "{\"version\": {";
    const size_t end = document.find("}, ");
    if (document.rfind(head, 0) != 0 || end == std::string::npos)
        return document;
    return "{" + document.substr(end + 3);
}

} // namespace sramctl_test
