// Opening a device file: what is refused, the size each kind of file tells,
// and the lock that keeps a second process out.
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>

#include "file_device_case.h"

namespace file_device_test {
namespace {

class opening : public file_device_case {};

struct refusal {
    const char *what;
    std::string (*make)(const std::string &folder); // the path to open
    const char *options;
};

void PrintTo(const refusal &r, std::ostream *os) {
    *os << r.what;
}

class refused : public file_device_case, public ::testing::WithParamInterface<refusal> {};

TEST_P(refused, OpenFailsAndCreatesNothing) {
    const refusal r = GetParam();
    const std::string path = r.make(folder());
    const bool existed = std::filesystem::exists(path);
    EXPECT_EQ(open(path, r.options), nullptr);
    EXPECT_EQ(std::filesystem::exists(path), existed);
}

INSTANTIATE_TEST_SUITE_P(
    Files, refused,
    ::testing::Values(
        refusal{"a missing file", [](const std::string &f) { return f + "/missing"; }, nullptr},
        refusal{"a directory", [](const std::string &f) { return f; }, nullptr},
        refusal{"an empty file", [](const std::string &f) { return write_file(f + "/empty", {}); },
                nullptr},
        refusal{"a fifo",
                [](const std::string &f) {
                    const std::string path = f + "/fifo";
                    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
                    return path;
                },
                nullptr},
        refusal{"a character device without an end",
                [](const std::string &) { return std::string("/dev/zero"); }, nullptr},
        refusal{"an unknown option",
                [](const std::string &f) { return write_file(f + "/device", bytes(64)); }, "snyc"},
        refusal{"an option among known ones",
                [](const std::string &f) { return write_file(f + "/device", bytes(64)); },
                "sync,fast"},
        refusal{"an empty option between two",
                [](const std::string &f) { return write_file(f + "/device", bytes(64)); },
                "map,,sync"},
        refusal{"an empty option at the end",
                [](const std::string &f) { return write_file(f + "/device", bytes(64)); }, "sync,"},
        refusal{"an empty option at the start",
                [](const std::string &f) { return write_file(f + "/device", bytes(64)); }, ",map"},
        refusal{"a comma alone",
                [](const std::string &f) { return write_file(f + "/device", bytes(64)); }, ","}),
    by_what());

// Root may open any file: a child process without its privileges tries.
TEST_F(opening, FileWithoutPermissionIsRefused) {
    const std::string path = make_file("device", bytes(64));
    ASSERT_EQ(chmod(path.c_str(), 0400), 0);
    ASSERT_EQ(chmod(folder().c_str(), 0755), 0);
    const int status = in_child_process([&] {
        constexpr uid_t nobody = 65534;
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            return 2;
        return open_named(path, nullptr) == nullptr ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
}

TEST_F(opening, KnownOptionsInAnyOrder) {
    const std::string path = make_file("device", bytes(64));
    for (const char *options : {"", "map", "sync", "map,sync", "sync,map", "sync,sync"}) {
        const razaziz::device_handle handle = open(path, options);
        ASSERT_NE(handle, nullptr) << options;
        close(handle);
    }
}

TEST_F(opening, OneDeviceFileAtATime) {
    const razaziz::device_handle first = open(make_file("first", bytes(64)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(open(make_file("second", bytes(100))), nullptr);
    EXPECT_EQ(size_of(first), 64u) << "the first still serves";
}

struct size_case {
    uint64_t file_size;
    uint32_t device_size;
};

class file_size : public file_device_case, public ::testing::WithParamInterface<size_case> {};

// A regular file and an in-memory file tell their size; a file beyond what a
// 32-bit size reply can tell serves its first 2^32 - 1 bytes.
TEST_P(file_size, IsTheDeviceSize) {
    const size_case c = GetParam();
    const std::string path = make_file("device", {});
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(c.file_size)), 0);
    const razaziz::device_handle handle = open(path);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(size_of(handle), c.device_size);
    close(handle);

    const int memory = memfd_create("device", MFD_CLOEXEC);
    ASSERT_GE(memory, 0);
    ASSERT_EQ(ftruncate(memory, static_cast<off_t>(c.file_size)), 0);
    const razaziz::device_handle in_memory = open("/proc/self/fd/" + std::to_string(memory));
    ASSERT_NE(in_memory, nullptr);
    EXPECT_EQ(size_of(in_memory), c.device_size);
    close(in_memory);
    ::close(memory);
}

INSTANTIATE_TEST_SUITE_P(Sizes, file_size,
                         ::testing::Values(size_case{1, 1}, size_case{4099, 4099},
                                           size_case{1 << 20, 1 << 20},
                                           size_case{0xFFFFFFFFull, 0xFFFFFFFFu},
                                           size_case{5ull << 30, 0xFFFFFFFFu}));

// The lock is taken at the open and given back at the close: a child made by
// fork, opening the file afresh, is refused until then.
TEST_F(opening, SecondProcessIsRefusedWhileTheDeviceIsHeld) {
    const std::string path = make_file("device", bytes(64));
    const razaziz::device_handle handle = open(path);
    ASSERT_NE(handle, nullptr);
    const auto open_in_child = [&] {
        // The child's copy of the backend holds the parent's descriptor:
        // give it up, as a process that never had it.
        if (is_open())
            device::backend.close(handle);
        return open_named(path, nullptr) == nullptr ? 1 : 0;
    };
    EXPECT_EQ(in_child_process(open_in_child), 1) << "refused while held";
    close(handle);
    EXPECT_EQ(in_child_process(open_in_child), 0) << "admitted after the close";
}

} // namespace
} // namespace file_device_test
