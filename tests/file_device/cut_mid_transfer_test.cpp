// A mapped mirrored transfer, which decodes straight out of the mapping or
// encodes straight into it, stopped part way by another thread cutting the
// file to half: the call gives its failure value (a read may have placed
// some bytes, which the read's contract allows), the file does not grow
// back, and the process lives on. The cut lands at delays spread over one
// transfer's time, until one round has seen a transfer stopped inside.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "file_device_case.h"
#include "library.h"

namespace file_device_test {
namespace {

constexpr uint32_t device_size = 16u << 20;
constexpr uint32_t cut_size = device_size / 2;
constexpr uint32_t logical_size = device_size / 2; // the mirrored layout's store
constexpr int most_rounds = 200;
constexpr uint8_t untouched = 0xEE;

using clock = std::chrono::steady_clock;

struct cut_kind {
    const char *what;
    bool memfd; // else a regular file of the case's folder
};

class cut_mid_transfer : public file_device_case, public ::testing::WithParamInterface<cut_kind> {
  protected:
    void SetUp() override {
        file_device_case::SetUp();
        if (GetParam().memfd) {
            fd_ = memfd_create("device", MFD_CLOEXEC);
            name_ = "/proc/self/fd/" + std::to_string(fd_);
        } else {
            name_ = folder() + "/device";
            fd_ = ::open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        }
        ASSERT_GE(fd_, 0);
        ASSERT_EQ(ftruncate(fd_, device_size), 0);
        setenv("RAZAZIZ_DEVICE", name_.c_str(), 1);
        setenv("RAZAZIZ_DEVICE_OPTIONS", "map", 1);
        sram_ = &load_razaziz();
    }
    void TearDown() override {
        if (sram_ != nullptr)
            sram_->vem_sram_access(SRAM_MODE_DIRECT | SRAM_MODE_RELEASE);
        unload_razaziz();
        if (fd_ >= 0)
            ::close(fd_);
        file_device_case::TearDown();
    }

    off_t file_size() const {
        struct stat now {};
        return fstat(fd_, &now) == 0 ? now.st_size : -1;
    }

    // Rounds of: the file whole again (zeroed, so that its double-words
    // decode to zeros), configured, then transfer() while another thread
    // cuts the file to half after a delay. judge(result) says whether the
    // round was stopped inside its transfer; false when it gave neither the
    // failure value nor the whole length. True once a round was stopped
    // inside, every round having been judged sound.
    template <typename Transfer, typename Judge>
    bool stopped_inside_some_round(Transfer transfer, Judge judge) {
        std::chrono::nanoseconds whole{};
        for (int round = 0; round < most_rounds; ++round) {
            EXPECT_EQ(ftruncate(fd_, 0), 0);
            EXPECT_EQ(ftruncate(fd_, device_size), 0);
            EXPECT_EQ(sram_->vem_sram_access(SRAM_MODE_DIRECT | SRAM_MODE_MIRROR), 0);
            if (round == 0) { // one uncut transfer times the rounds' delays
                const auto start = clock::now();
                EXPECT_EQ(transfer(), static_cast<int32_t>(logical_size));
                whole = clock::now() - start;
                continue;
            }
            const auto delay = whole * (round % 16) / 16;
            std::atomic<bool> go{false};
            std::thread cutter([&] {
                while (!go.load())
                    std::this_thread::yield();
                const auto until = clock::now() + delay;
                while (clock::now() < until) {
                }
                EXPECT_EQ(ftruncate(fd_, cut_size), 0);
            });
            go.store(true);
            const int32_t result = transfer();
            cutter.join();
            EXPECT_EQ(file_size(), off_t{cut_size}) << "the file grew back";
            int verdict = judge(result);
            if (verdict < 0)
                return false;
            if (verdict > 0)
                return true;
        }
        return false;
    }

    int fd_ = -1;
    std::string name_;
    const razaziz_api *sram_ = nullptr;
};

// A read stopped inside has placed the front of the range (zeros) and
// fails; one the cut came after succeeded whole.
TEST_P(cut_mid_transfer, read_stopped_part_way_fails) {
    bytes back(logical_size);
    const bool stopped = stopped_inside_some_round(
        [&] {
            std::fill(back.begin(), back.end(), untouched);
            return sram_->vem_sram_read(0, back.data(), logical_size);
        },
        [&](int32_t result) {
            if (result == static_cast<int32_t>(logical_size))
                return 0;
            EXPECT_EQ(result, 0) << "neither the failure value nor the whole length";
            if (result != 0)
                return -1;
            return back.front() == 0 && back.back() == untouched ? 1 : 0;
        });
    EXPECT_TRUE(stopped) << "no cut landed inside a read";
}

// A write stopped inside fails; the bytes it stored before the cut lie
// below the new end, which stays where the cut put it.
TEST_P(cut_mid_transfer, write_stopped_part_way_fails) {
    const bytes data(logical_size, 0x5A);
    const bool stopped = stopped_inside_some_round(
        [&] { return sram_->vem_sram_write(0, data.data(), logical_size); },
        [&](int32_t result) {
            if (result == static_cast<int32_t>(logical_size))
                return 0;
            EXPECT_EQ(result, 0) << "neither the failure value nor the whole length";
            if (result != 0)
                return -1;
            uint8_t first = 0;
            EXPECT_EQ(pread(fd_, &first, 1, 0), 1);
            return first == 0x5A ? 1 : 0;
        });
    EXPECT_TRUE(stopped) << "no cut landed inside a write";
}

INSTANTIATE_TEST_SUITE_P(Kinds, cut_mid_transfer,
                         ::testing::Values(cut_kind{"mapped_file", false},
                                           cut_kind{"mapped_memfd", true}),
                         [](const ::testing::TestParamInfo<cut_kind> &kind) {
                             return std::string(kind.param.what);
                         });

} // namespace
} // namespace file_device_test
