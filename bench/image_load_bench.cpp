// sramctl info on a 512 MiB image, over reading the image file once, and
// sramctl's peak resident memory over the image's size: the simulator
// reads an image as the library asks for its bytes, and info asks the
// sizes without a copy of the device (sramctl_memory_bench measures every
// command).
//   image_load_bench SRAMCTL [--quick]
// The image (a pattern, so that the page cache holds real bytes) is made
// in $TMPDIR or /tmp and removed again. The reference reads it whole into
// a new buffer of its size, as a program loading it must. Puts out its two
// figures with their goals (figures.h). --quick (CI) takes 3 rounds on a
// 16 MiB image: the figures mean nothing.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "figures.h"
#include "ratio.h"

namespace {

constexpr size_t mebibyte = 1024 * 1024;

struct image {
    std::string path;
    size_t size;
};

bool make_image(image &made) {
    const char *folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder != nullptr ? folder : "/tmp") + "/image_load_XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return false;
    made.path = pattern;
    std::vector<uint8_t> piece(mebibyte);
    bool written = true;
    for (size_t at = 0; written && at < made.size; at += piece.size()) {
        for (size_t i = 0; i < piece.size(); ++i)
            piece[i] = static_cast<uint8_t>((at + i) * 7 + (at + i) / 4096);
        written = write(fd, piece.data(), piece.size()) == static_cast<ssize_t>(piece.size());
    }
    return close(fd) == 0 && written;
}

// The reference: the file read once, whole, into a buffer of its size.
void read_once(const image &file) {
    const int fd = open(file.path.c_str(), O_RDONLY);
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[file.size]);
    size_t done = 0;
    for (ssize_t got = 1; fd >= 0 && got > 0 && done < file.size; done += static_cast<size_t>(got))
        got = read(fd, bytes.get() + done, file.size - done);
    close(fd);
    bench::keep(bytes[file.size - 1]);
    if (done != file.size)
        std::abort();
}

// sramctl --image FILE info, its output dropped; its peak resident memory
// in bytes.
size_t run_info(const char *sramctl, const image &file) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execl(sramctl, sramctl, "--image", file.path.c_str(), "info", static_cast<char *>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s --image %s info failed\n", sramctl, file.path.c_str());
        std::exit(1);
    }
    return static_cast<size_t>(usage.ru_maxrss) * 1024;
}

} // namespace

int main(int argc, char **argv) {
    const bench::ratio_plan plan = bench::plan_from_args(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: image_load_bench SRAMCTL [--quick]\n");
        return 2;
    }
    const char *sramctl = argv[1];
    image file{"", (plan.rounds < 15 ? 16 : 512) * mebibyte};
    if (!make_image(file)) {
        std::fprintf(stderr, "cannot make the image %s\n", file.path.c_str());
        return 1;
    }
    size_t resident = 0;
    const double time_ratio =
        bench::median_ratio([&] { read_once(file); },
                            [&] { resident = std::max(resident, run_info(sramctl, file)); }, plan);
    unlink(file.path.c_str());
    const bench::row time_row{bench::table::from_shadow,
                              "sramctl info on a 512 MiB image, x reading the image file once "
                              "(--quick: 16 MiB)"};
    const bench::row memory_row{bench::table::from_shadow,
                                "the same, peak resident memory of sramctl, x the image's size "
                                "(the largest of the rounds)"};
    bench::put_figure(time_row, "sramctl_info_time", "", time_ratio, bench::at_most(1.5));
    bench::put_figure(memory_row, "sramctl_info_memory", "",
                      static_cast<double>(resident) / static_cast<double>(file.size),
                      bench::at_most(1.1));
    return 0;
}
