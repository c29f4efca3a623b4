// sramctl's peak resident memory, command by command, on a 512 MiB image:
// every command within 1.1 times the image, and the direct-mode scalars
// and verify within 64 MiB, as they hold no copy of the device.
//   sramctl_memory_bench SRAMCTL [--quick]
// The image (zeros, healthy in every layout, so that check lists nothing;
// write and restore change it after check ran), a dump (a pattern, which
// verify finds different and restore writes, last)
// and a data file are made in $TMPDIR or /tmp and removed again; the peak is the largest of the
// rounds of each command (getrusage's ru_maxrss of the child). Puts out a
// row per command (figures.h): the peak over the image's size, and in MiB
// where the command holds no copy, each with its goal. --quick (CI) takes
// one round on a 16 MiB image: the figures mean nothing.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "figures.h"
#include "ratio.h"

namespace {

constexpr double mebibyte = 1024.0 * 1024.0;
constexpr double image_goal = 1.1;          // peak over the image's size
constexpr double streaming_goal_mib = 64.0; // peak of the commands that hold no copy

std::string temporary(const char *name) {
    const char *folder = std::getenv("TMPDIR");
    return std::string(folder != nullptr ? folder : "/tmp") + "/sramctl_memory_" +
           std::to_string(getpid()) + "_" + name;
}

// A file of size bytes, zeros or a pattern, written so that the page cache
// holds real bytes.
bool make_file(const std::string &path, size_t size, bool pattern) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    std::vector<uint8_t> piece(1 << 20);
    bool written = true;
    for (size_t at = 0; written && at < size; at += piece.size()) {
        for (size_t i = 0; i < piece.size(); ++i)
            piece[i] = pattern ? static_cast<uint8_t>((at + i) * 7 + (at + i) / 4096) : 0;
        written = write(fd, piece.data(), piece.size()) == static_cast<ssize_t>(piece.size());
    }
    return close(fd) == 0 && written;
}

// sramctl --image IMAGE args..., its output dropped; its peak resident
// memory in bytes, or 0 when it failed (exit status 1, the data differing,
// is a run like any other).
size_t peak_of(const char *sramctl, const std::string &image,
               const std::vector<std::string> &args) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        std::vector<const char *> argv{sramctl, "--image", image.c_str()};
        for (const std::string &a : args)
            argv.push_back(a.c_str());
        argv.push_back(nullptr);
        execv(sramctl, const_cast<char *const *>(argv.data()));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) > 1)
        return 0;
    return static_cast<size_t>(usage.ru_maxrss) * 1024;
}

struct command {
    std::vector<std::string> args;
    bool holds_no_copy; // the 64 MiB goal applies
};

} // namespace

int main(int argc, char **argv) {
    const bench::ratio_plan plan = bench::plan_from_args(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: sramctl_memory_bench SRAMCTL [--quick]\n");
        return 2;
    }
    const bool quick = plan.rounds < 15;
    const char *sramctl = argv[1];
    const size_t image_size = size_t{quick ? 16u : 512u} << 20;
    const std::string image = temporary("image"), dump = temporary("dump"),
                      data = temporary("data"), out = temporary("out");
    if (!make_file(image, image_size, false) || !make_file(dump, image_size, true) ||
        !make_file(data, image_size / 32, true)) {
        std::fprintf(stderr, "cannot make the files in %s\n", image.c_str());
        return 1;
    }
    const std::string most = std::to_string(image_size - (1 << 20));
    const std::vector<command> commands{
        {{"info"}, true},
        {{"get8", "0"}, false},
        {{"--mode", "mirror", "get16", "0"}, false},
        {{"set8", "0", "1"}, false},
        {{"--mode", "direct", "get8", "0"}, true},
        {{"--mode", "direct", "get32", "0"}, true},
        {{"--mode", "direct", "set8", "0", "1"}, true},
        {{"read", "0", "16"}, false},
        {{"read", "0", most, "-o", out}, false},
        {{"log"}, false},
        {{"record", "show", "0x100", "112"}, false},
        {{"--mode", "mirror", "check"}, false},
        {{"--mode", "dual", "check", "--repair"}, false},
        {{"write", "0", "--file", data}, false},
        {{"dump", out}, true},
        {{"verify", dump}, true},
        {{"restore", dump}, true},
    };
    bool all_met = true;
    for (const command &c : commands) {
        size_t peak = 0;
        for (int round = 0; round < (quick ? 1 : 3); ++round) {
            const size_t one = peak_of(sramctl, image, c.args);
            if (one == 0) {
                std::fprintf(stderr, "sramctl failed on a command of the table\n");
                return 1;
            }
            peak = std::max(peak, one);
        }
        std::string line;
        for (const std::string &a : c.args)
            line += (line.empty() ? "" : " ") + (a == out || a == dump || a == data ? "FILE" : a);
        const double mib = static_cast<double>(peak) / mebibyte;
        const double ratio = static_cast<double>(peak) / static_cast<double>(image_size);
        const bool met = ratio <= image_goal && (!c.holds_no_copy || mib <= streaming_goal_mib);
        all_met = all_met && met;
        const std::string title = "`sramctl " + line + "`, peak resident memory";
        const bench::row row{bench::table::sramctl_memory, title.c_str(), 3};
        bench::put_figure(row, "sramctl_memory/" + line, "x image", ratio,
                          bench::at_most(image_goal));
        if (c.holds_no_copy)
            bench::put_figure(row, "sramctl_memory_mib/" + line, "MiB", mib,
                              bench::at_most(streaming_goal_mib));
    }
    for (const std::string &path : {image, dump, data, out})
        unlink(path.c_str());
    return quick || all_met ? 0 : 1;
}
