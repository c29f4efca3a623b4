// The shipped library on a device file under faults, on every kind of
// device file a case applies to: a file cut shorter while the library holds
// it, a full file system, a block device's write-back, and option words
// that say nothing. Every call gives its documented failure value, from
// several threads at once, and no signal ends the process.
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_device_case.h"
#include "library.h"
#include "loop_device.h"
#include "small_file_system.h"
#include "threads.h"

namespace file_device_test {
namespace {

constexpr int thread_count = 4;
constexpr int rounds = 25;

struct device_kind {
    const char *what;
    bool in_memory; // a memfd, named /proc/self/fd/N
    bool mapped;    // RAZAZIZ_DEVICE_OPTIONS=map
    bool block;     // a loop device over the file
};

void PrintTo(const device_kind &k, std::ostream *os) {
    *os << k.what;
}

const device_kind file{"file", false, false, false};
const device_kind memfd{"memfd", true, false, false};
const device_kind mapped_file{"mapped file", false, true, false};
const device_kind mapped_memfd{"mapped memfd", true, true, false};
const device_kind loop{"loop device", false, false, true};
const device_kind mapped_loop{"mapped loop device", false, true, true};

// A zeroed device of a kind, its file sparse (all holes), in a folder; the
// case holds the file open to change it behind the library's back.
class made_device {
  public:
    made_device() = default;
    ~made_device() {
        loop_.release();
        if (fd_ >= 0)
            close(fd_);
    }
    made_device(const made_device &) = delete;
    made_device &operator=(const made_device &) = delete;

    // False, with why set, when this machine cannot make it.
    bool make(const device_kind &kind, const std::string &folder, uint32_t size, std::string &why) {
        if (kind.in_memory) {
            fd_ = memfd_create("device", MFD_CLOEXEC);
            name_ = "/proc/self/fd/" + std::to_string(fd_);
        } else {
            name_ = folder + "/device";
            fd_ = open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        }
        if (fd_ < 0 || ftruncate(fd_, size) != 0) {
            why = "cannot make " + name_;
            return false;
        }
        if (!kind.block)
            return true;
        if (!loop_.attach(name_, why))
            return false;
        name_ = loop_.path();
        return true;
    }

    const std::string &name() const { return name_; }
    // The bytes the file holds now: a loop device's backing file itself.
    bytes stored() const {
        struct stat now {};
        fstat(fd_, &now);
        bytes content(static_cast<size_t>(now.st_size));
        EXPECT_EQ(pread(fd_, content.data(), content.size(), 0),
                  static_cast<ssize_t>(content.size()));
        return content;
    }
    void fill(uint32_t offset, const bytes &data) const {
        ASSERT_EQ(pwrite(fd_, data.data(), data.size(), offset), static_cast<ssize_t>(data.size()));
    }
    void cut_to(uint32_t size) const { ASSERT_EQ(ftruncate(fd_, size), 0); }

  private:
    int fd_ = -1;
    std::string name_;
    loop_device loop_;
};

class device_under_faults : public file_device_case,
                            public ::testing::WithParamInterface<device_kind> {
  protected:
    void TearDown() override {
        if (api_ != nullptr)
            api_->vem_sram_access(SRAM_MODE_DIRECT | SRAM_MODE_RELEASE);
        unload_razaziz();
        file_device_case::TearDown();
    }

    // A device of the case's kind, in folder (the case's own by default).
    void make(uint32_t size, const std::string &folder = "") {
        std::string why;
        if (GetParam().block && !loop_devices_available(why))
            GTEST_SKIP() << why;
        ASSERT_TRUE(device_.make(GetParam(), folder.empty() ? this->folder() : folder, size, why))
            << why;
    }

    // A freshly loaded library whose device is the one made, with the
    // kind's options (map for a mapped kind).
    const razaziz_api &load() { return load_with_words(GetParam().mapped ? "map" : ""); }

    // The same with the option words given.
    const razaziz_api &load_with_words(const char *words) {
        setenv("RAZAZIZ_DEVICE", device_.name().c_str(), 1);
        setenv("RAZAZIZ_DEVICE_OPTIONS", words, 1);
        api_ = &load_razaziz();
        return *api_;
    }

    made_device device_;

  private:
    const razaziz_api *api_ = nullptr;
};

// Runs body(thread) rounds times on each of the threads at once; the count
// of calls that did not give what body expects.
int misses_together(const std::function<int(int)> &body) {
    std::atomic<int> misses{0};
    run_together(thread_count, [&](int thread) {
        for (int round = 0; round < rounds; ++round)
            misses += body(thread);
    });
    return misses.load();
}

constexpr uint32_t full_size = 64 * 1024;
constexpr uint32_t cut_size = 32 * 1024;
constexpr uint32_t past_end = 40000;

class cut_shorter : public device_under_faults {
  protected:
    // A file cut to half while the library holds it in the mode: every
    // transfer that reaches past the new end fails, pread/pwrite or mapped,
    // and the file never grows back; transfers below the end go on.
    void transfers_past_the_new_end_fail(uint32_t mode) {
        make(full_size);
        if (HasFatalFailure())
            return;
        device_.fill(0, pattern(full_size));
        const razaziz_api &sram = load();
        ASSERT_EQ(sram.vem_sram_access(mode), 0);
        device_.cut_to(cut_size);
        // Logical offsets of device offsets past the end, and across it.
        const uint32_t per_byte = mode & SRAM_MODE_MIRROR ? 2 : 1;
        const uint32_t beyond = past_end / per_byte;
        const uint32_t across = cut_size / per_byte - 4;
        const int misses = misses_together([&](int thread) {
            const bytes data(16, static_cast<uint8_t>(0xA0 + thread));
            bytes back(16);
            const auto below = static_cast<uint32_t>(thread) * 1024 / per_byte;
            return (sram.vem_sram_write(beyond, data.data(), 16) != 0) +
                   (sram.vem_sram_write(across, data.data(), 16) != 0) +
                   (sram.vem_sram_writebyte(beyond + 1, 1) != RAZAZIZ_FAILED_BYTE) +
                   (sram.vem_sram_writeword(beyond + 2, 1) != RAZAZIZ_FAILED_BYTE) +
                   (sram.vem_sram_writedword(beyond + 4, 1) != RAZAZIZ_FAILED_BYTE) +
                   (sram.vem_sram_read(beyond, back.data(), 16) != 0) +
                   (sram.vem_sram_readbyte(beyond + 1) != RAZAZIZ_FAILED_BYTE) +
                   (sram.vem_sram_readword(beyond + 2) != RAZAZIZ_FAILED_VALUE) +
                   (sram.vem_sram_readdword(beyond + 4) != RAZAZIZ_FAILED_VALUE) +
                   (sram.vem_sram_write(below, data.data(), 16) != 16) +
                   (sram.vem_sram_read(below, back.data(), 16) != 16 || back != data);
        });
        EXPECT_EQ(misses, 0);
        EXPECT_EQ(device_.stored().size(), cut_size) << "the file did not grow";
    }
};

TEST_P(cut_shorter, TransfersPastTheNewEndFailPlain) {
    transfers_past_the_new_end_fail(SRAM_MODE_DIRECT);
}

TEST_P(cut_shorter, TransfersPastTheNewEndFailMirrored) {
    transfers_past_the_new_end_fail(SRAM_MODE_DIRECT | SRAM_MODE_MIRROR);
}

// A cut that is not on a page boundary: the rest of the page that holds
// the new end takes no fault under the mapping, and transfers there fail
// all the same, as pwrite's do; bytes below the new end in that page go on.
TEST_P(cut_shorter, transfers_into_the_rest_of_the_last_page_fail) {
    make(full_size);
    if (HasFatalFailure())
        return;
    device_.fill(0, pattern(full_size));
    const razaziz_api &sram = load();
    ASSERT_EQ(sram.vem_sram_access(SRAM_MODE_DIRECT), 0);
    constexpr uint32_t part_page_cut = cut_size + 100;
    device_.cut_to(part_page_cut);
    const int misses = misses_together([&](int thread) {
        const bytes data(16, static_cast<uint8_t>(0xB0 + thread));
        bytes back(16);
        const uint32_t rest = part_page_cut + 16 * static_cast<uint32_t>(thread);
        return (sram.vem_sram_write(rest, data.data(), 16) != 0) +
               (sram.vem_sram_read(rest, back.data(), 16) != 0) +
               (sram.vem_sram_write(part_page_cut - 8, data.data(), 16) != 0) +
               (sram.vem_sram_writedword(rest + 4, 1) != RAZAZIZ_FAILED_BYTE) +
               (sram.vem_sram_readdword(rest + 8) != RAZAZIZ_FAILED_VALUE) +
               (sram.vem_sram_write(cut_size, data.data(), 16) != 16) +
               (sram.vem_sram_read(cut_size, back.data(), 16) != 16);
    });
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(device_.stored().size(), part_page_cut) << "the file did not grow";
}

INSTANTIATE_TEST_SUITE_P(Kinds, cut_shorter,
                         ::testing::Values(file, memfd, mapped_file, mapped_memfd), by_what());

constexpr uint32_t file_system_size = 1024 * 1024;
constexpr uint32_t device_size = 256 * 1024;

class on_a_full_file_system : public device_under_faults {
  protected:
    // Before the case's folder goes, which holds the mount point.
    void TearDown() override {
        file_system_.unmount();
        device_under_faults::TearDown();
    }

    // The device made as a sparse file on a small file system of the case's.
    void make_on_small_file_system() {
        std::string why;
        if (!file_system_.mount(folder() + "/small", file_system_size, why))
            GTEST_SKIP() << why;
        make(device_size, file_system_.path());
    }

    small_file_system file_system_;
};

// Every write into a hole of the device's file finds no block: it fails
// with 0 (0xFF for a scalar) and the file keeps what it held; through the
// mapping as by pwrite, and on a loop device over such a file as well.
TEST_P(on_a_full_file_system, WritesIntoHolesFail) {
    make_on_small_file_system();
    if (IsSkipped() || HasFatalFailure())
        return;
    file_system_.fill();
    const razaziz_api &sram = load();
    ASSERT_EQ(sram.vem_sram_access(SRAM_MODE_DIRECT), 0);
    const int misses = misses_together([&](int thread) {
        const bytes data(16, 0x5A);
        const auto offset = static_cast<uint32_t>(thread) * 8192 + 100;
        return (sram.vem_sram_write(offset, data.data(), 16) != 0) +
               (sram.vem_sram_writeword(offset + 4096, 0x1234) != RAZAZIZ_FAILED_BYTE);
    });
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(device_.stored(), bytes(device_size)) << "nothing stored";
}

INSTANTIATE_TEST_SUITE_P(Kinds, on_a_full_file_system,
                         ::testing::Values(file, mapped_file, loop, mapped_loop), by_what());

class reserved : public on_a_full_file_system {};

// A file mapped while its file system had room holds its blocks from the
// open on: writes go on after the file system filled up.
TEST_P(reserved, MappedFileKeepsItsBlocks) {
    make_on_small_file_system();
    if (IsSkipped() || HasFatalFailure())
        return;
    const razaziz_api &sram = load();
    ASSERT_EQ(sram.vem_sram_access(SRAM_MODE_DIRECT), 0);
    file_system_.fill();
    const int misses = misses_together([&](int thread) {
        const bytes data(16, static_cast<uint8_t>(thread + 1));
        const auto offset = static_cast<uint32_t>(thread) * 8192 + 100;
        return sram.vem_sram_write(offset, data.data(), 16) != 16;
    });
    EXPECT_EQ(misses, 0);
    const bytes stored = device_.stored();
    for (int thread = 0; thread < thread_count; ++thread)
        EXPECT_EQ(stored[static_cast<size_t>(thread) * 8192 + 100], thread + 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, reserved, ::testing::Values(mapped_file), by_what());

class block_device : public device_under_faults {};

// A write to a block device has reached the device, the loop device's
// backing file, when it returns: nothing waits in the page cache for a
// write-back whose error nobody would hear.
TEST_P(block_device, WriteReachesTheDeviceWithinTheCall) {
    make(device_size);
    if (IsSkipped() || HasFatalFailure())
        return;
    const razaziz_api &sram = load();
    ASSERT_EQ(sram.vem_sram_access(SRAM_MODE_DIRECT), 0);
    const bytes data = pattern(16, 3);
    ASSERT_EQ(sram.vem_sram_write(1000, data.data(), 16), 16);
    ASSERT_EQ(sram.vem_sram_writeword(5000, 0xBEEF), 0);
    const bytes stored = device_.stored();
    EXPECT_EQ(bytes(stored.begin() + 1000, stored.begin() + 1016), data);
    EXPECT_EQ(stored[5000], 0xEF);
    EXPECT_EQ(stored[5001], 0xBE);
}

INSTANTIATE_TEST_SUITE_P(Kinds, block_device, ::testing::Values(loop, mapped_loop), by_what());

class option_words : public device_under_faults {};

// An empty word among the options is refused like a word the library does
// not know: the device is no device, each time it is tried. The kind's own
// options alone serve.
TEST_P(option_words, EmptyWordIsRefusedLikeAnUnknownOne) {
    make(device_size);
    if (IsSkipped() || HasFatalFailure())
        return;
    const std::string own = GetParam().mapped ? "map" : "sync";
    for (const std::string &words :
         {own + ",,sync", own + ",", "," + own, std::string(","), own + ",snyc"}) {
        SCOPED_TRACE("RAZAZIZ_DEVICE_OPTIONS=" + words);
        const razaziz_api &sram = load_with_words(words.c_str());
        sram_inventory record;
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_EQ(sram.vem_sram_access(0), RAZAZIZ_FAILED_BYTE);
            EXPECT_EQ(sram.vem_sram_size(), RAZAZIZ_NO_DEVICE);
            EXPECT_EQ(sram.vem_sram_inventory(&record), RAZAZIZ_NO_DEVICE);
        }
    }
    const razaziz_api &sram = load_with_words(own.c_str());
    EXPECT_EQ(sram.vem_sram_access(0), 0);
    EXPECT_EQ(sram.vem_sram_size(), static_cast<int32_t>(device_size));
}

INSTANTIATE_TEST_SUITE_P(Kinds, option_words,
                         ::testing::Values(file, memfd, mapped_file, mapped_memfd, loop,
                                           mapped_loop),
                         by_what());

} // namespace
} // namespace file_device_test
