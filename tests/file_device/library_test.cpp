// The shipped library on a device file named by RAZAZIZ_DEVICE: the choice
// of the device, the failure values of a file that cannot serve, one
// process at a time, and a device that fails in the middle of a transfer.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

#include "file_device_case.h"
#include "library.h"
#include "rb24sim.h"

namespace file_device_test {
namespace {

constexpr uint32_t MiB = 1024 * 1024;

class library_on_file : public file_device_case {
  protected:
    void TearDown() override {
        if (api_ != nullptr)
            api_->vem_sram_access(SRAM_MODE_DIRECT | SRAM_MODE_RELEASE);
        unload_razaziz();
        unsetenv("RAZAZIZ_DEVICE");
        unsetenv("RAZAZIZ_DEVICE_OPTIONS");
        file_device_case::TearDown();
    }

    // A freshly loaded library whose device is the file at path.
    const razaziz_api &load_on(const std::string &path) {
        setenv("RAZAZIZ_DEVICE", path.c_str(), 1);
        api_ = &load_razaziz();
        return *api_;
    }

  private:
    const razaziz_api *api_ = nullptr;
};

// RAZAZIZ_DEVICE chooses the file at each open; without it the simulated
// driver serves, as before.
TEST_F(library_on_file, TheEnvironmentChoosesTheDevice) {
    ASSERT_EQ(rb24sim_attach(MiB), 0);
    const std::string path = make_file("device", bytes(64 * 1024));
    const razaziz_api &sram = load_on(path);
    ASSERT_EQ(sram.vem_sram_access(SRAM_MODE_DIRECT), 0);
    EXPECT_EQ(sram.vem_sram_size(), 64 * 1024);
    EXPECT_EQ(sram.vem_sram_writebyte(3, 0x42), 0);
    EXPECT_EQ(read_file(path)[3], 0x42);
    EXPECT_EQ(rb24sim_trace(nullptr, 0), 0u) << "the simulated driver saw nothing";

    ASSERT_EQ(sram.vem_sram_access(SRAM_MODE_DIRECT | SRAM_MODE_RELEASE), 0);
    unsetenv("RAZAZIZ_DEVICE");
    ASSERT_EQ(sram.vem_sram_access(SRAM_MODE_DIRECT), 0);
    EXPECT_EQ(sram.vem_sram_size(), static_cast<int32_t>(MiB));
    EXPECT_NE(rb24sim_trace(nullptr, 0), 0u);
}

TEST_F(library_on_file, InventoryTellsTheFileAndTheLibrarysOwnTexts) {
    const std::string path = make_file("device", bytes(MiB));
    const razaziz_api &sram = load_on(path);
    sram_inventory record;
    std::memset(&record, 0x5A, sizeof record);
    ASSERT_EQ(sram.vem_sram_inventory(&record), 0);
    const std::string shown = path.size() <= 31 ? path : "..." + path.substr(path.size() - 28);
    EXPECT_EQ(std::string(record.driver_text_1), shown);
    EXPECT_EQ(std::string(record.driver_text_2), "file");
    EXPECT_EQ(std::string(record.driver_text_3), "1048576 bytes");
    EXPECT_EQ(std::string(record.library_part_number), "LWD 517 3846");
    EXPECT_EQ(std::string(record.library_revision), "K3F27");
}

struct unusable {
    const char *what;
    std::string (*make)(const std::string &folder);
};

void PrintTo(const unusable &u, std::ostream *os) {
    *os << u.what;
}

class unusable_file : public library_on_file, public ::testing::WithParamInterface<unusable> {};

// A file that cannot serve as a device is no device: every configuring call
// and the inventory report it, each time it is tried.
TEST_P(unusable_file, GivesTheNoDeviceResults) {
    const razaziz_api &sram = load_on(GetParam().make(folder()));
    sram_inventory record;
    std::memset(&record, 0x5A, sizeof record);
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_EQ(sram.vem_sram_access(0), RAZAZIZ_FAILED_BYTE);
        EXPECT_EQ(sram.vem_sram_size(), RAZAZIZ_NO_DEVICE);
        EXPECT_EQ(sram.vem_sram_inventory(&record), RAZAZIZ_NO_DEVICE);
    }
    EXPECT_EQ(record.driver_text_1[0], 0x5A);
    EXPECT_EQ(sram.vem_sram_readbyte(0), RAZAZIZ_FAILED_BYTE);
}

INSTANTIATE_TEST_SUITE_P(
    Files, unusable_file,
    ::testing::Values(unusable{"missing", [](const std::string &f) { return f + "/missing"; }},
                      unusable{"directory", [](const std::string &f) { return f; }},
                      unusable{"empty",
                               [](const std::string &f) { return write_file(f + "/empty", {}); }}),
    by_what());

// Root may open any file: the library runs in a child without its
// privileges.
TEST_F(library_on_file, FileWithoutPermissionGivesTheNoDeviceResults) {
    const std::string path = make_file("device", bytes(MiB));
    ASSERT_EQ(chmod(path.c_str(), 0400), 0);
    ASSERT_EQ(chmod(folder().c_str(), 0755), 0);
    const razaziz_api &sram = load_on(path);
    const int status = in_child_process([&] {
        constexpr uid_t nobody = 65534;
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            return 2;
        return sram.vem_sram_access(0) == RAZAZIZ_FAILED_BYTE &&
                       sram.vem_sram_size() == RAZAZIZ_NO_DEVICE
                   ? 0
                   : 1;
    });
    EXPECT_EQ(status, 0);
}

// The library holds a shadow of the whole device, which another process's
// writes would make stale: while one process has the device configured, a
// second one (here a child with a freshly loaded library) is refused; after
// the first released it, the next is admitted.
TEST_F(library_on_file, SecondProcessIsRefusedUntilTheFirstReleases) {
    const std::string path = make_file("device", bytes(MiB));
    const razaziz_api &sram = load_on(path);
    ASSERT_EQ(sram.vem_sram_access(SRAM_MODE_MIRROR), 0);
    const auto configure_in_child = [] {
        const razaziz_api &fresh = load_razaziz();
        return fresh.vem_sram_access(SRAM_MODE_MIRROR) == 0 ? 0 : 1;
    };
    EXPECT_EQ(in_child_process(configure_in_child), 1) << "refused while configured";
    EXPECT_EQ(sram.vem_sram_writeword(0, 0xBEEF), 0) << "the first goes on";

    ASSERT_EQ(sram.vem_sram_access(SRAM_MODE_MIRROR | SRAM_MODE_RELEASE), 0);
    EXPECT_EQ(in_child_process(configure_in_child), 0) << "admitted after the release";
}

// A file system that fails a write in the middle: here the file size limit
// of the process, which stops a write at 64 KiB with EFBIG. The write below
// the limit succeeds, one across it and one above it fail; reads go on.
TEST_F(library_on_file, DeviceFailingMidTransferFailsTheCall) {
    const std::string path = make_file("device", bytes(MiB));
    const razaziz_api &sram = load_on(path);
    constexpr rlim_t limit = 64 * 1024;
    const int status = in_child_process([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit at_limit{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &at_limit) != 0 || sram.vem_sram_access(SRAM_MODE_VERIFY) != 0)
            return 2;
        const bytes data = pattern(8);
        int failures = 0;
        failures += sram.vem_sram_write(0, data.data(), 8) != 8;
        failures += sram.vem_sram_write(limit - 4, data.data(), 8) != 0;
        failures += sram.vem_sram_write(MiB / 2, data.data(), 8) != 0;
        failures += sram.vem_sram_writebyte(MiB / 2, 1) != RAZAZIZ_FAILED_BYTE;
        bytes back(8);
        failures += sram.vem_sram_read(0, back.data(), 8) != 8 || back != data;
        return failures;
    });
    EXPECT_EQ(status, 0);
    const bytes device = read_file(path);
    const bytes data = pattern(8);
    EXPECT_EQ(bytes(device.begin(), device.begin() + 8), data);
    EXPECT_EQ(bytes(device.begin() + limit - 4, device.begin() + limit),
              bytes(data.begin(), data.begin() + 4))
        << "the bytes below the limit were written before the error";
    EXPECT_EQ(bytes(device.begin() + limit, device.begin() + limit + 4), bytes(4, 0));
    EXPECT_EQ(device[MiB / 2], 0);
}

} // namespace
} // namespace file_device_test
