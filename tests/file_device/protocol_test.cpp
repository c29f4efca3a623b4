// The driver requests answered by a device file: the offsets SET_OFFSET
// takes, the inventory texts, and the requests it refuses.
#include <filesystem>

#include "file_device_case.h"
#include "protocol/rb24_protocol.h"

namespace file_device_test {
namespace {

class protocol : public file_device_case {};

constexpr uint32_t device_size = 4096;

// An offset up to the size is taken (a transfer at the size moves nothing);
// past it the status is not 0 and the position stays where it was.
TEST_F(protocol, SetOffsetTakesOffsetsUpToTheSize) {
    const bytes content = pattern(device_size);
    const HANDLE handle = open(make_file("device", content));
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    for (uint32_t offset : {0u, 1u, device_size - 1, device_size})
        EXPECT_EQ(set_offset(handle, offset), rb24::offset_taken) << offset;

    ASSERT_EQ(set_offset(handle, 10), rb24::offset_taken);
    for (uint32_t offset : {device_size + 1, 0xFFFFFFFFu})
        EXPECT_NE(set_offset(handle, offset), rb24::offset_taken) << offset;
    // Size and inventory requests leave the position alone too.
    size_of(handle);
    inventory_texts(handle);
    uint8_t byte = 0;
    DWORD count = 0;
    ASSERT_EQ(device::read(handle, &byte, 1, &count), TRUE);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(byte, content[10]);
}

TEST_F(protocol, InventoryTellsThePathTheKindAndTheSize) {
    const std::string path = make_file("device", bytes(device_size));
    HANDLE handle = open(path);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    const std::string shown = path.size() <= 31 ? path : "..." + path.substr(path.size() - 28);
    EXPECT_EQ(inventory_texts(handle), (std::vector<std::string>{shown, "file", "4096 bytes"}));
    device::close(handle);

    handle = open(path, "map");
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(inventory_texts(handle)[1], "mapped file");
}

// A long path keeps its end, which names the device.
TEST_F(protocol, LongPathKeepsItsEnd) {
    const std::string deep = folder() + "/a_folder_whose_name_is_long/resource2";
    std::filesystem::create_directories(deep.substr(0, deep.rfind('/')));
    const HANDLE handle = open(write_file(deep, bytes(64)));
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(inventory_texts(handle)[0], "...whose_name_is_long/resource2");
}

// An NVMEM device's contents are its folder's file "nvmem", and the
// folder's "subsystem" link leads to the nvmem bus, as sysfs lays them out.
TEST_F(protocol, NvmemFileTellsTheDevicesName) {
    const std::string device_folder = folder() + "/devices/at24-0";
    std::filesystem::create_directories(device_folder);
    const std::string contents = write_file(device_folder + "/nvmem", bytes(256));
    std::filesystem::create_directory_symlink("../../bus/nvmem", device_folder + "/subsystem");
    HANDLE handle = open(contents);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(inventory_texts(handle)[1], "nvmem at24-0");
    EXPECT_EQ(inventory_texts(handle)[2], "256 bytes");
    device::close(handle);

    // The same file name elsewhere is a file.
    const std::string other = folder() + "/other";
    std::filesystem::create_directories(other);
    handle = open(write_file(other + "/nvmem", bytes(256)));
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(inventory_texts(handle)[1], "file");
}

TEST_F(protocol, RefusesWhatItCannotAnswer) {
    const HANDLE handle = open(make_file("device", bytes(device_size)));
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    uint8_t in[4] = {};
    uint8_t out[rb24::inventory_reply_size] = {};
    DWORD returned = 7;
    const auto control = [&](HANDLE h, uint32_t code, DWORD in_size, DWORD out_size) {
        return device::control(h, code, in, in_size, out, out_size, &returned);
    };
    EXPECT_EQ(control(handle, 0x222000, 4, 4), FALSE) << "a code it does not know";
    EXPECT_EQ(returned, 0u);
    EXPECT_EQ(control(handle, rb24::IOCTL_SRAM_GET_SIZE, 3, 4), FALSE) << "a short input";
    EXPECT_EQ(control(handle, rb24::IOCTL_SRAM_GET_SIZE, 4, 3), FALSE) << "a short output";
    EXPECT_EQ(control(handle, rb24::IOCTL_SRAM_GET_INVENTORY, 4, 191), FALSE);

    int other = 0;
    const HANDLE foreign = &other;
    EXPECT_FALSE(device::owns(foreign));
    EXPECT_EQ(control(foreign, rb24::IOCTL_SRAM_GET_SIZE, 4, 4), FALSE);
    EXPECT_EQ(device::close(foreign), FALSE);

    ASSERT_EQ(device::close(handle), TRUE);
    EXPECT_FALSE(device::owns(handle));
    EXPECT_EQ(control(handle, rb24::IOCTL_SRAM_GET_SIZE, 4, 4), FALSE) << "closed";
    DWORD count = 9;
    EXPECT_EQ(device::read(handle, out, 1, &count), FALSE);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(device::close(handle), FALSE);
}

} // namespace
} // namespace file_device_test
