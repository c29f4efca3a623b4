// sramctl on a device file (--device, $RAZAZIZ_DEVICE): the library opens
// the file itself. The case's image serves as the device file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "small_file_system.h"
#include "sramctl_case.h"

namespace sramctl_test {
namespace {

class device_file : public sramctl_case {
  protected:
    // sramctl --device <the case's image> args...
    run_result on_device(const std::vector<std::string> &args,
                         const std::vector<std::string> &launcher = {}) const {
        // --device goes ahead of the command, as the options for all commands do in these tests. A
        // launcher is a program with its arguments that starts sramctl in its place, as setpriv
        // and sh do below.
        std::vector<std::string> all{"--device", image_path()};
        all.insert(all.end(), args.begin(), args.end());
        return run_sramctl(all, in_folder(folder()), launcher);
    }
};

std::string inventory_path_text(const std::string &path) {
    // The text holds at most 31 characters: a longer path keeps its last 28 behind three dots. A
    // path of 40 characters loses its first 12, so the file name is what survives.
    return path.size() <= 31 ? path : "..." + path.substr(path.size() - 28);
}

TEST_F(device_file, info_tells_the_file_and_its_texts) {
    const run_result r = on_device({"--mode", "mirror", "info"});
    ASSERT_TRUE(succeeded(r));
    // rfind with position 0 looks for a match at the start only, so these must be the first two
    // lines of the output.
    EXPECT_EQ(r.out.rfind("device          device file " + image_path() +
                              "\ndevice size     65536 bytes\n",
                          0),
              0u)
        << r.out;
    EXPECT_NE(r.out.find("\ndriver text 1   \"" + inventory_path_text(image_path()) +
                         "\"\ndriver text 2   \"file\"\ndriver text 3   \"65536 bytes\"\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\nlibrary         LWD 517 3846, revision K3F27\n"), std::string::npos);
}

// Every command that moves bytes, end to end, on the file.
TEST_F(device_file, WriteReadCheckDumpAndRestore) {
    ASSERT_TRUE(succeeded(on_device({"--mode", "mirror", "write", "3", "abc"})));
    // The write starts at an odd offset and so covers half of the word at logical 2. That word
    // lies at device 4-7 as two copies of 0, 'a', its lower byte still zero; the word 'b', 'c'
    // follows twice at 8-11.
    EXPECT_EQ(image_at(4, 8), (bytes{0, 'a', 0, 'a', 'b', 'c', 'b', 'c'}));
    const run_result read = on_device({"--mode", "mirror", "read", "3", "3", "--raw"});
    ASSERT_TRUE(succeeded(read));
    EXPECT_EQ(read.out, "abc");
    ASSERT_TRUE(succeeded(on_device({"--mode", "mirror", "check"})));

    // Device byte 6 is the low byte of the second copy of the word at logical 2, so check must
    // name 0x00000002.
    poke(6, {'x'});
    const run_result damaged = on_device({"--mode", "mirror", "check"});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.out.find("word at 0x00000002: copies differ"), std::string::npos)
        << damaged.out;

    const std::string saved = folder() + "/saved.img";
    // The dump is taken with the damage still in place: it copies device bytes and does not care
    // whether copies agree.
    ASSERT_TRUE(succeeded(on_device({"dump", saved})));
    std::ifstream dumped(saved, std::ios::binary);
    EXPECT_EQ(bytes(std::istreambuf_iterator<char>(dumped), {}), image());
    // Overwrites the first four device bytes, so that the restore has something to bring back.
    ASSERT_TRUE(succeeded(on_device({"write", "0", "--hex", "ffffffff"})));
    ASSERT_TRUE(succeeded(on_device({"restore", saved})));
    std::ifstream again(saved, std::ios::binary);
    EXPECT_EQ(image(), bytes(std::istreambuf_iterator<char>(again), {}));
}

TEST_F(device_file, EnvironmentNamesTheDeviceFileAndImageTakesItsPlace) {
    const std::string chosen = "RAZAZIZ_DEVICE=" + image_path();
    // No --device is given here; the environment alone has to lead the write to the case's image.
    ASSERT_TRUE(succeeded(run_in_folder({"write", "0", "env"}, {chosen})));
    EXPECT_EQ(image_at(0, 3), text_bytes("env"));
    const run_result info = run_in_folder({"info"}, {chosen});
    EXPECT_EQ(info.out.rfind("device          device file " + image_path(), 0), 0u) << info.out;

    // An image asked for on the line is the device, not the file.
    const std::string other = folder() + "/other.img";
    ASSERT_TRUE(succeeded(run_in_folder(
        {"--image", other, "--create", "--size", "32K", "write", "0", "img"}, {chosen})));
    // The second write went to other.img, so the device file still begins with the text of the
    // first.
    EXPECT_EQ(image_at(0, 3), text_bytes("env"));
}

// An in-memory file that sramctl inherits, named as /proc/self/fd/N.
TEST_F(device_file, MemoryFileInheritedAsADescriptor) {
    // Without the close-on-exec flag the descriptor stays open across exec, so the same number is
    // valid in sramctl.
    const int memory = memfd_create("sramctl_device", 0);
    ASSERT_GE(memory, 0);
    // A new memory file has no bytes, and an empty device file is refused, so it is given its size
    // first.
    ASSERT_EQ(ftruncate(memory, 32 * 1024), 0);
    ASSERT_EQ(pwrite(memory, "mem", 3, 100), 3);
    const std::string path = "/proc/self/fd/" + std::to_string(memory);
    const run_result read =
        run_sramctl({"--device", path, "read", "100", "3", "--raw"}, in_folder(folder()));
    EXPECT_TRUE(succeeded(read));
    EXPECT_EQ(read.out, "mem");
    EXPECT_TRUE(
        succeeded(run_sramctl({"--device", path, "write", "200", "fd"}, in_folder(folder()))));
    char back[2] = {};
    // Reads through the test's own descriptor, which shows that sramctl wrote to this very file.
    // pread takes its offset as an argument and does not depend on the file position.
    EXPECT_EQ(pread(memory, back, 2, 200), 2);
    EXPECT_EQ(std::string(back, 2), "fd");
    close(memory);
}

struct refusal_case {
    const char *what;
    // Makes the file, if the case needs one, and returns its path. It is a function because the
    // folder is known only once the test runs, long after the cases are listed; as a plain pointer
    // it takes only lambdas without captures.
    std::string (*device)(const std::string &folder);
    std::string message; // after "sramctl: no device: device file '<path>' "
};

// GoogleTest finds this function by its name and uses it to show the parameter; otherwise it would
// print the bytes of the struct.
void PrintTo(const refusal_case &c, std::ostream *os) {
    *os << c.what;
}

class refused_device : public device_file, public ::testing::WithParamInterface<refusal_case> {};

TEST_P(refused_device, NamesThePathAndTheCause) {
    const refusal_case c = GetParam();
    const std::string path = c.device(folder());
    const run_result r = run_sramctl({"--device", path, "info"}, in_folder(folder()));
    // Status 3 stands for a device that cannot be had, as opposed to 1 for a failed operation and
    // 2 for bad input.
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "sramctl: no device: device file '" + path + "' " + c.message + "\n");
    EXPECT_TRUE(r.out.empty());
}

// The cases cover two stages. A missing file and a directory already fail to open for writing, and
// the message carries the system's reason; the empty file and the fifo can be opened and are
// turned down for what they are.
INSTANTIATE_TEST_SUITE_P(
    Files, refused_device,
    ::testing::Values(
        refusal_case{"missing", [](const std::string &f) { return f + "/missing"; },
                     "cannot be opened for reading and writing: No such file or directory"},
        refusal_case{"directory", [](const std::string &f) { return f; },
                     "cannot be opened for reading and writing: Is a directory"},
        refusal_case{"empty",
                     [](const std::string &f) {
                         // The unnamed stream creates the file and closes it at the end of the
                         // statement, leaving it empty.
                         std::ofstream(f + "/empty");
                         return f + "/empty";
                     },
                     "cannot serve: it holds no bytes"},
        refusal_case{"fifo",
                     [](const std::string &f) {
                         mkfifo((f + "/fifo").c_str(), 0600);
                         return f + "/fifo";
                     },
                     "cannot serve: it is neither a regular file nor a device"}),
    [](const ::testing::TestParamInfo<refusal_case> &param) {
        return std::string(param.param.what);
    });

// Root reads and writes any file: sramctl then runs as nobody.
TEST_F(device_file, FileWithoutPermission) {
    // The owner may read but not write, which is enough for a refusal, since the library opens the
    // file for both.
    ASSERT_EQ(chmod(image_path().c_str(), 0400), 0);
    // Another user must be able to enter the folder, so that the refusal comes from the file
    // itself.
    ASSERT_EQ(chmod(folder().c_str(), 0755), 0);
    const std::vector<std::string> as_nobody = {"/usr/bin/setpriv", "--reuid=65534",
                                                "--regid=65534", "--clear-groups"};
    // Permission bits do not stop root, hence the launcher. For any other user the missing write
    // permission is enough, and setpriv, which needs privileges to change users, is left out.
    const run_result r =
        on_device({"info"}, geteuid() == 0 ? as_nobody : std::vector<std::string>{});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "sramctl: no device: device file '" + image_path() +
                         "' cannot be opened for reading and writing: Permission denied\n");
}

TEST_F(device_file, FileInUseByAnotherProcess) {
    // Close-on-exec keeps this descriptor out of sramctl, so the lock is held by the test process
    // alone.
    const int held = open(image_path().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    const run_result r = on_device({"read", "0", "1"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "sramctl: no device: device file '" + image_path() +
                         "' cannot serve: another process is using it\n");
    // Closing the last descriptor releases the lock, and the same command must then succeed.
    close(held);
    EXPECT_TRUE(succeeded(on_device({"read", "0", "1"})));
}

// A file system that fails a write in the middle: the file size limit of
// the process (ulimit -f, with SIGXFSZ ignored) lets writes below 8 KiB
// through and fails those above with EFBIG.
TEST_F(device_file, DeviceFailingMidTransfer) {
    // sh takes the first word after the script as $0 and the rest as $@, so exec replaces the
    // shell with sramctl and its arguments. The ignored signal stays ignored across exec, and a
    // write beyond the limit returns an error where it would otherwise end the process.
    const std::vector<std::string> limited = {"/bin/sh", "-c",
                                              "trap '' XFSZ; ulimit -f 16; exec \"$0\" \"$@\""};
    EXPECT_TRUE(succeeded(on_device({"write", "0", "below"}, limited)));
    // Offset 40000 is beyond the limit although the file is already that long: the limit applies
    // to where a write lands, not to growth.
    const run_result r = on_device({"write", "40000", "above"}, limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "sramctl: vem_sram_write returned 0 on device file " + image_path() +
                         " (File too large): the device failed the write and may hold part of "
                         "the bytes: read the range back to see what it holds\n");
    EXPECT_EQ(image_at(0, 5), text_bytes("below"));
    EXPECT_EQ(image_at(40000, 5), bytes(5, 0));
}

// A device file on a full file system refuses a write into a hole of its
// file: the message names the system's reason.
TEST_F(device_file, full_file_system_is_named) {
    file_device_test::small_file_system full;
    std::string why;
    if (!full.mount(folder() + "/small", 256 * 1024, why))
        GTEST_SKIP() << why;
    const std::string path = full.path() + "/device";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // Sets the length without writing data, so the file is one hole and needs new blocks for its
    // first write. This is done before fill takes the remaining space.
    ASSERT_EQ(ftruncate(fd, 65536), 0);
    close(fd);
    full.fill();
    const run_result r =
        run_sramctl({"--device", path, "write", "4096", "abc"}, in_folder(folder()));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "sramctl: vem_sram_write returned 0 on device file " + path +
                         " (No space left on device): the device failed the write and may hold "
                         "part of the bytes: read the range back to see what it holds\n");
    // Mapped, the load of the shadow already faults: a tmpfs page read
    // through a shared mapping needs a block.
    run_options mapped = in_folder(folder());
    // The same write fails at another call when the file is mapped: in vem_sram_access, before
    // vem_sram_write is reached.
    mapped.environment.emplace_back("RAZAZIZ_DEVICE_OPTIONS=map");
    const run_result m = run_sramctl({"--device", path, "write", "4096", "abc"}, mapped);
    EXPECT_EQ(m.status, 1);
    EXPECT_EQ(m.err, "sramctl: vem_sram_access returned 255 on device file " + path +
                         " (No space left on device)\n");
    full.unmount();
}

TEST_F(device_file, DeviceWithImageOrSizeIsBadInput) {
    for (const std::vector<std::string> &extra :
         {std::vector<std::string>{"--image", "x.img"}, std::vector<std::string>{"--size", "64K"},
          std::vector<std::string>{"--create"}}) {
        // Each option is tried alone next to --device, since any one of them is enough to be
        // refused.
        std::vector<std::string> args = extra;
        args.emplace_back("info");
        const run_result r = on_device(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "sramctl: --device names a device file, --image, --size and --create "
                         "a simulated device's image: give one of them\n");
    }
    const run_result empty = run_sramctl({"--device", "", "info"}, in_folder(folder()));
    EXPECT_EQ(empty.status, 2);
}

} // namespace
} // namespace sramctl_test
