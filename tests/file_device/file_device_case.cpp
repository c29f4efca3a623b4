#include "file_device_case.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "protocol/rb24_protocol.h"
#include "razaziz_layout.h"

namespace file_device_test {

void file_device_case::SetUp() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "file_device_test_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    saved_calls_ = device::calls;
}

void file_device_case::TearDown() {
    device::calls = saved_calls_;
    if (device::owns(opened_))
        device::close(opened_);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string write_file(const std::string &path, const bytes &content) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(content.data()),
               static_cast<std::streamsize>(content.size()));
    return path;
}

bytes read_file(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(file), {});
}

HANDLE file_device_case::open(const std::string &path, const char *options) {
    const HANDLE handle = device::open(path.c_str(), options);
    if (handle != INVALID_HANDLE_VALUE)
        opened_ = handle;
    return handle;
}

namespace {

uint32_t word_request(HANDLE handle, uint32_t code, uint32_t input) {
    uint8_t in[rb24::word_buffer_size];
    uint8_t out[rb24::word_buffer_size] = {};
    razaziz_store_le32(in, input);
    DWORD returned = 0;
    EXPECT_EQ(device::control(handle, code, in, sizeof in, out, sizeof out, &returned), TRUE);
    EXPECT_EQ(returned, sizeof out);
    return razaziz_load_le32(out);
}

} // namespace

uint32_t file_device_case::size_of(HANDLE handle) {
    return word_request(handle, rb24::IOCTL_SRAM_GET_SIZE, 0);
}

uint32_t file_device_case::set_offset(HANDLE handle, uint32_t offset) {
    return word_request(handle, rb24::IOCTL_SRAM_SET_OFFSET, offset);
}

std::vector<std::string> file_device_case::inventory_texts(HANDLE handle) {
    uint8_t in[rb24::word_buffer_size] = {};
    char reply[rb24::inventory_reply_size];
    DWORD returned = 0;
    EXPECT_EQ(device::control(handle, rb24::IOCTL_SRAM_GET_INVENTORY, in, sizeof in, reply,
                              sizeof reply, &returned),
              TRUE);
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < rb24::inventory_text_count; ++i)
        texts.emplace_back(reply + i * rb24::inventory_text_size);
    return texts;
}

file_device_case::moved file_device_case::read_at(HANDLE handle, uint32_t offset, bytes &into) {
    EXPECT_EQ(set_offset(handle, offset), rb24::offset_taken);
    DWORD count = 0;
    const BOOL ok = device::read(handle, into.data(), static_cast<DWORD>(into.size()), &count);
    return {ok == TRUE, count};
}

file_device_case::moved file_device_case::write_at(HANDLE handle, uint32_t offset,
                                                   const bytes &from) {
    EXPECT_EQ(set_offset(handle, offset), rb24::offset_taken);
    DWORD count = 0;
    const BOOL ok = device::write(handle, from.data(), static_cast<DWORD>(from.size()), &count);
    return {ok == TRUE, count};
}

} // namespace file_device_test
