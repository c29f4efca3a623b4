// The inventory texts of a device file: the path, the kind and the size.
#include <filesystem>

#include "file_device_case.h"

namespace file_device_test {
namespace {

class identity : public file_device_case {};

constexpr uint32_t device_size = 4096;

TEST_F(identity, InventoryTellsThePathTheKindAndTheSize) {
    const std::string path = make_file("device", bytes(device_size));
    razaziz::device_handle handle = open(path);
    ASSERT_NE(handle, nullptr);
    const std::string shown = path.size() <= 31 ? path : "..." + path.substr(path.size() - 28);
    EXPECT_EQ(inventory_texts(handle), (std::vector<std::string>{shown, "file", "4096 bytes"}));
    close(handle);

    handle = open(path, "map");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(inventory_texts(handle)[1], "mapped file");
}

// A long path keeps its end, which names the device.
TEST_F(identity, LongPathKeepsItsEnd) {
    const std::string deep = folder() + "/a_folder_whose_name_is_long/resource2";
    std::filesystem::create_directories(deep.substr(0, deep.rfind('/')));
    const razaziz::device_handle handle = open(write_file(deep, bytes(64)));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(inventory_texts(handle)[0], "...whose_name_is_long/resource2");
}

// An NVMEM device's contents are its folder's file "nvmem", and the
// folder's "subsystem" link leads to the nvmem bus, as sysfs lays them out.
TEST_F(identity, NvmemFileTellsTheDevicesName) {
    const std::string device_folder = folder() + "/devices/at24-0";
    std::filesystem::create_directories(device_folder);
    const std::string contents = write_file(device_folder + "/nvmem", bytes(256));
    std::filesystem::create_directory_symlink("../../bus/nvmem", device_folder + "/subsystem");
    razaziz::device_handle handle = open(contents);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(inventory_texts(handle)[1], "nvmem at24-0");
    EXPECT_EQ(inventory_texts(handle)[2], "256 bytes");
    close(handle);

    // The same file name elsewhere is a file.
    const std::string other = folder() + "/other";
    std::filesystem::create_directories(other);
    handle = open(write_file(other + "/nvmem", bytes(256)));
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(inventory_texts(handle)[1], "file");
}

} // namespace
} // namespace file_device_test
