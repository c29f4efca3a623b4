// Direct block transfers through the library's exports on a device file in
// tmpfs (RAZAZIZ_DEVICE), each beside its reference in the same run; the
// counter `ratio` is the median of library time over reference time
// (ratio.h), `goal` the most it may be. The file is 1 MiB or 16 MiB, and
// every transfer covers its whole store from offset 0: n logical bytes on
// n device bytes plain, on 2n mirrored.
//
//   mapped_read/f/l    read through the mapping (map)   x memcpy of the device bytes
//   mapped_write/f/l   write through the mapping (map)  x memcpy of the device bytes
//   file_read/f/l      read by pread                    x one pread of the device bytes
//   file_write/f/l     write by pwrite                  x one pwrite of the device bytes
//                      (file f: file size; layout l: 0 plain, 1 mirrored)
//   small_write/n      plain write of n bytes by pwrite x one pwrite of n bytes, and
//                      (check) fstat and pwrite x pwrite: what the size check before
//                      every write to a regular file costs
//   configure/f        vem_sram_access loading the shadow, and the release,
//                      x one pread of the file into a fresh buffer (new pages,
//                      as the shadow is after a release)
//
// The references move the same bytes of the same file, or between buffers
// on page boundaries as the mapping and the library's buffers lie. --quick
// runs each figure briefly (CI).
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ratio.h"
#include "razaziz.h"

namespace {

const bench::ratio_plan &plan = bench::program_plan;

[[noreturn]] void fail(const char *what) {
    std::perror(what);
    std::abort();
}

// A zeroed file of size bytes in tmpfs, removed when the program ends.
class tmpfs_file {
  public:
    explicit tmpfs_file(uint32_t size) {
        const char *folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path_ = std::string(folder) + "/razaziz_bench_XXXXXX";
        fd_ = mkstemp(path_.data());
        if (fd_ < 0 || ftruncate(fd_, size) != 0)
            fail("device file");
    }
    ~tmpfs_file() {
        close(fd_);
        unlink(path_.c_str());
    }
    tmpfs_file(const tmpfs_file &) = delete;
    tmpfs_file &operator=(const tmpfs_file &) = delete;

    const std::string &path() const { return path_; }
    int fd() const { return fd_; }

  private:
    std::string path_;
    int fd_ = -1;
};

const tmpfs_file &file_of(uint32_t size) {
    static tmpfs_file small(1u << 20);
    static tmpfs_file large(16u << 20);
    return size <= (1u << 20) ? small : large;
}

// The library configured afresh on the file with the options; released at
// the end of the scope.
class configured {
  public:
    configured(const tmpfs_file &file, const char *options, uint32_t mode) {
        setenv("RAZAZIZ_DEVICE", file.path().c_str(), 1);
        setenv("RAZAZIZ_DEVICE_OPTIONS", options, 1);
        if (vem_sram_access(mode) != 0)
            fail("configuring on the device file");
    }
    ~configured() { vem_sram_access(SRAM_MODE_DIRECT | SRAM_MODE_RELEASE); }
    configured(const configured &) = delete;
    configured &operator=(const configured &) = delete;
};

void report(benchmark::State &state, double ratio, double goal) {
    state.counters["ratio"] = ratio;
    state.counters["goal"] = goal;
}

struct transfer_case {
    uint32_t device_bytes;
    bool mirrored;
    uint32_t mode() const { return SRAM_MODE_DIRECT | (mirrored ? SRAM_MODE_MIRROR : 0u); }
    uint32_t logical_bytes() const { return mirrored ? device_bytes / 2 : device_bytes; }
};

transfer_case case_of(const benchmark::State &state) {
    return {static_cast<uint32_t>(state.range(0)), state.range(1) != 0};
}

// The library's read or write of the whole store over a reference.
template <typename Reference>
double transfer_ratio(const transfer_case &c, const char *options, bool writing,
                      Reference reference) {
    const configured library(file_of(c.device_bytes), options, c.mode());
    const uint32_t n = c.logical_bytes();
    bench::placed_buffer buffer(n, 0);
    std::memset(buffer.data(), 0xA5, n);
    const auto transfer = [&] {
        return writing ? vem_sram_write(0, buffer.data(), n) : vem_sram_read(0, buffer.data(), n);
    };
    if (transfer() != static_cast<int32_t>(n))
        fail("transfer on the device file");
    return bench::median_ratio(
        reference, [&] { bench::keep(transfer()); }, plan);
}

double memcpy_ratio(const transfer_case &c, bool writing) {
    bench::placed_buffer from(c.device_bytes, 0);
    bench::placed_buffer to(c.device_bytes, 0);
    std::memset(from.data(), 0x5A, c.device_bytes);
    return transfer_ratio(c, "map", writing,
                          [&] { std::memcpy(to.data(), from.data(), c.device_bytes); });
}

template <typename Call> double system_call_ratio(const transfer_case &c, bool writing, Call call) {
    bench::placed_buffer bytes(c.device_bytes, 0);
    const int fd = file_of(c.device_bytes).fd();
    return transfer_ratio(c, "", writing, [&] {
        if (call(fd, bytes.data(), c.device_bytes, 0) != static_cast<ssize_t>(c.device_bytes))
            fail("reference transfer");
    });
}

void mapped_read(benchmark::State &state) {
    for (auto _ : state)
        report(state, memcpy_ratio(case_of(state), false), 1.5);
}

void mapped_write(benchmark::State &state) {
    for (auto _ : state)
        report(state, memcpy_ratio(case_of(state), true), 1.5);
}

void file_read(benchmark::State &state) {
    const transfer_case c = case_of(state);
    for (auto _ : state)
        report(state, system_call_ratio(c, false, ::pread), c.mirrored ? 1.4 : 1.1);
}

void file_write(benchmark::State &state) {
    const transfer_case c = case_of(state);
    for (auto _ : state)
        report(state, system_call_ratio(c, true, ::pwrite), c.mirrored ? 1.4 : 1.1);
}

// No goal: the figures show what the size check costs a small write, the
// library's and the check alone (fstat, then the pwrite) over the pwrite.
void small_write(benchmark::State &state) {
    const auto n = static_cast<uint32_t>(state.range(0));
    const tmpfs_file &file = file_of(1u << 20);
    const configured library(file, "", SRAM_MODE_DIRECT);
    bench::placed_buffer bytes(n, 0);
    const auto raw_write = [&] { bench::keep(::pwrite(file.fd(), bytes.data(), n, 0)); };
    for (auto _ : state) {
        state.counters["ratio"] = bench::median_ratio(
            raw_write, [&] { bench::keep(vem_sram_write(0, bytes.data(), n)); }, plan);
        state.counters["check"] = bench::median_ratio(
            raw_write,
            [&] {
                struct stat now {};
                bench::keep(fstat(file.fd(), &now));
                raw_write();
            },
            plan);
    }
}

void configure(benchmark::State &state) {
    const auto size = static_cast<uint32_t>(state.range(0));
    const tmpfs_file &file = file_of(size);
    setenv("RAZAZIZ_DEVICE", file.path().c_str(), 1);
    setenv("RAZAZIZ_DEVICE_OPTIONS", "", 1);
    for (auto _ : state)
        report(state,
               bench::median_ratio(
                   [&] {
                       void *fresh = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                       if (fresh == MAP_FAILED ||
                           ::pread(file.fd(), fresh, size, 0) != static_cast<ssize_t>(size))
                           fail("reference read");
                       munmap(fresh, size);
                   },
                   [] {
                       if (vem_sram_access(0) != 0)
                           fail("configuring with the shadow");
                       vem_sram_access(SRAM_MODE_DIRECT | SRAM_MODE_RELEASE);
                   },
                   plan),
               1.1);
}

void files_and_layouts(benchmark::internal::Benchmark *b) {
    b->ArgsProduct({{1 << 20, 16 << 20}, {0, 1}})
        ->ArgNames({"file", "layout"})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(mapped_read)->Apply(files_and_layouts);
BENCHMARK(mapped_write)->Apply(files_and_layouts);
BENCHMARK(file_read)->Apply(files_and_layouts);
BENCHMARK(file_write)->Apply(files_and_layouts);
BENCHMARK(small_write)->Arg(4096)->Arg(65536)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(configure)->Arg(16 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
