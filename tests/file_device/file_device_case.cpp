/*
 * Gives each case a fresh temporary folder and drives the backend's table through short calls that
 * turn its results into values a case can compare. The device and its options reach the backend
 * through environment variables, set just before each open. SetUp saves the global table of system
 * calls, which a case may replace, and TearDown puts it back, closes the remembered handle and
 * removes the folder.
 */
#include "file_device_case.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "protocol/rb24_protocol.h"

namespace file_device_test {

void file_device_case::SetUp() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "file_device_test_XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real path only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    saved_calls_ = device::calls;
}

void file_device_case::TearDown() {
    // Put back before the close below, so that a device left open is closed through the saved
    // calls.
    device::calls = saved_calls_;
    if (is_open())
        close(opened_);
    unsetenv("RAZAZIZ_DEVICE");
    unsetenv("RAZAZIZ_DEVICE_OPTIONS");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string write_file(const std::string &path, const bytes &content) {
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete when the path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(content.data()),
               static_cast<std::streamsize>(content.size()));
    return path;
}

bytes read_file(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(file), {});
}

razaziz::device_handle open_named(const std::string &path, const char *options) {
    setenv("RAZAZIZ_DEVICE", path.c_str(), 1);
    if (options != nullptr)
        setenv("RAZAZIZ_DEVICE_OPTIONS", options, 1);
    else
        unsetenv("RAZAZIZ_DEVICE_OPTIONS");
    razaziz::device_handle handle = nullptr;
    return device::backend.open(handle) ? handle : nullptr;
}

razaziz::device_handle file_device_case::open(const std::string &path, const char *options) {
    const razaziz::device_handle handle = open_named(path, options);
    // One handle is remembered: a second open replaces the first, which the case must then close
    // itself. A refused open changes nothing.
    if (handle != nullptr)
        opened_ = handle;
    return handle;
}

void file_device_case::close(razaziz::device_handle handle) {
    EXPECT_TRUE(device::backend.close(handle));
    if (handle == opened_)
        opened_ = nullptr;
}

uint32_t file_device_case::size_of(razaziz::device_handle handle) {
    uint32_t size = 0;
    EXPECT_TRUE(device::backend.size(handle, size));
    return size;
}

std::vector<std::string> file_device_case::inventory_texts(razaziz::device_handle handle) {
    uint8_t reply[rb24::inventory_reply_size];
    EXPECT_TRUE(device::backend.inventory(handle, reply));
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < rb24::inventory_text_count; ++i)
        texts.emplace_back(reinterpret_cast<const char *>(reply + i * rb24::inventory_text_size));
    return texts;
}

file_device_case::moved file_device_case::read_at(razaziz::device_handle handle, uint32_t offset,
                                                  bytes &into) {
    // A marker that shows whether the hook stored a count, since 0 could be a real one.
    uint32_t count = 0xEEEEEEEEu;
    const bool ok = device::backend.read_at(handle, offset, into.data(),
                                            static_cast<uint32_t>(into.size()), count);
    return {ok, count};
}

file_device_case::moved file_device_case::write_at(razaziz::device_handle handle, uint32_t offset,
                                                   const bytes &from) {
    uint32_t count = 0xEEEEEEEEu;
    const bool ok = device::backend.write_at(handle, offset, from.data(),
                                             static_cast<uint32_t>(from.size()), count);
    return {ok, count};
}

} // namespace file_device_test
