// Direct block transfers through the library's exports on a device file in
// tmpfs (RAZAZIZ_DEVICE), each beside its reference in the same run: each
// figure the median of library time over reference time (ratio.h), put out
// with its goal (figures.h), the goals written at the rows below. A
// transfer covers d device bytes from offset 0 of a file of f bytes: n
// logical bytes on n device bytes plain, on 2n mirrored.
//
//   mapped_read/f/l    read of the whole file through the mapping (map)
//                                                   x memcpy of the device bytes
//   mapped_write/f/l   the same, written
//   mapped_4k/w/l      a read (w 0) or write (w 1) of 4K device bytes
//                      through the mapping of the 1M file
//                                                   x memcpy of the 4K
//   encoded_write/n    mirrored write of n logical bytes through the mapping,
//                      the one exported path that does nothing but encode
//                                                   x memcpy(2n) at 64K; at 64M
//                      its bandwidth over a streaming copy's of the 2n
//                      device bytes (streaming_copy.h)
//   file_read/f/l      read by pread                x one pread of the device bytes
//   file_write/f/l     write by pwrite              x one pwrite of the device bytes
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
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "figures.h"
#include "ratio.h"
#include "razaziz.h"
#include "streaming_copy.h"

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

// One file of each size, made at its first use.
const tmpfs_file &file_of(uint32_t size) {
    static std::map<uint32_t, std::unique_ptr<tmpfs_file>> files;
    std::unique_ptr<tmpfs_file> &file = files[size];
    if (file == nullptr)
        file = std::make_unique<tmpfs_file>(size);
    return *file;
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

using bench::at_most;
constexpr bench::table on_file = bench::table::device_file;

struct transfer_case {
    uint32_t file_bytes;   // the device file's size
    uint32_t device_bytes; // the transfer's bytes on the device, from offset 0
    bool mirrored;
    uint32_t mode() const { return SRAM_MODE_DIRECT | (mirrored ? SRAM_MODE_MIRROR : 0u); }
    uint32_t logical_bytes() const { return mirrored ? device_bytes / 2 : device_bytes; }
    std::string part() const {
        return std::string(mirrored ? "mirrored " : "plain ") + bench::size_name(file_bytes);
    }
};

// The whole store of a file of range(0) bytes, layout range(1).
transfer_case whole_file(const benchmark::State &state) {
    const auto size = static_cast<uint32_t>(state.range(0));
    return {size, size, state.range(1) != 0};
}

void report(benchmark::State &state, const bench::row &row, const std::string &id,
            const std::string &part, double ratio, bench::goal goal) {
    state.counters["ratio"] = ratio;
    bench::put_figure(row, id, part, ratio, goal);
}

// The library's read or write of the case's bytes over a reference.
template <typename Reference>
double transfer_ratio(const transfer_case &c, const char *options, bool writing,
                      Reference reference) {
    const configured library(file_of(c.file_bytes), options, c.mode());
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

// Against memcpy of the device bytes, or a streaming copy of them.
double memcpy_ratio(const transfer_case &c, bool writing, bool streaming = false) {
    bench::placed_buffer from(c.device_bytes, 0);
    bench::placed_buffer to(c.device_bytes, 0);
    std::memset(from.data(), 0x5A, c.device_bytes);
    return transfer_ratio(c, "map", writing, [&] {
        if (streaming)
            bench::streaming_copy(to.data(), from.data(), c.device_bytes);
        else
            std::memcpy(to.data(), from.data(), c.device_bytes);
    });
}

template <typename Call> double system_call_ratio(const transfer_case &c, bool writing, Call call) {
    bench::placed_buffer bytes(c.device_bytes, 0);
    const int fd = file_of(c.file_bytes).fd();
    return transfer_ratio(c, "", writing, [&] {
        if (call(fd, bytes.data(), c.device_bytes, 0) != static_cast<ssize_t>(c.device_bytes))
            fail("reference transfer");
    });
}

// Mirrored transfers through a mapping of the page cache decode and encode
// in one pass, straight between the mapping and the caller's buffer.
bench::goal mapped_goal(const transfer_case &c) {
    return at_most(c.mirrored ? 0.85 : 1.5);
}

const bench::row mapped_read_row{
    on_file, "direct block read of the whole file through map, x memcpy of the device bytes"};
const bench::row mapped_write_row{
    on_file, "direct block write of the whole file through map, x memcpy of the device bytes"};

void mapped_read(benchmark::State &state) {
    const transfer_case c = whole_file(state);
    for (auto _ : state)
        report(state, mapped_read_row, "mapped_read/" + c.part(), c.part(), memcpy_ratio(c, false),
               mapped_goal(c));
}

void mapped_write(benchmark::State &state) {
    const transfer_case c = whole_file(state);
    for (auto _ : state)
        report(state, mapped_write_row, "mapped_write/" + c.part(), c.part(), memcpy_ratio(c, true),
               mapped_goal(c));
}

// The short transfers through the mapping that applications make most: the
// call's own cost beside a copy of 4K.
const bench::row mapped_4k_row{
    on_file, "direct transfer of 4K device bytes through map (1M file), x memcpy of the 4K"};

void mapped_4k(benchmark::State &state) {
    const bool writing = state.range(0) != 0;
    const transfer_case c{1u << 20, 4096, state.range(1) != 0};
    const std::string part =
        std::string(writing ? "write " : "read ") + (c.mirrored ? "mirrored" : "plain");
    for (auto _ : state)
        report(state, mapped_4k_row, "mapped_4k/" + part, part, memcpy_ratio(c, writing),
               at_most(1.5));
}

// The exported path that does nothing but encode: a mirrored direct write
// through a mapping of the page cache. At 64M (into a 128 MiB file) the
// figure is a bandwidth: a streaming copy's time over the write's.
const bench::row encoded_write_row{
    on_file, "mirrored direct write through map, x memcpy(2n) at 64K, a streaming copy's "
             "bandwidth at 64M"};

void encoded_write(benchmark::State &state) {
    const auto n = static_cast<uint32_t>(state.range(0));
    const bool as_bandwidth = n > (16u << 20);
    const transfer_case c{std::max(2 * n, 1u << 20), 2 * n, true};
    const std::string part = bench::size_name(n);
    for (auto _ : state) {
        const double ratio = memcpy_ratio(c, true, as_bandwidth);
        report(state, encoded_write_row, "encoded_write/" + part, part,
               as_bandwidth ? 1 / ratio : ratio,
               as_bandwidth ? bench::at_least(0.85) : at_most(1.1));
    }
}

const bench::row file_read_row{on_file,
                               "direct block read by pread, x one pread of the device bytes"};
const bench::row file_write_row{on_file,
                                "direct block write by pwrite, x one pwrite of the device bytes"};

void file_read(benchmark::State &state) {
    const transfer_case c = whole_file(state);
    for (auto _ : state)
        report(state, file_read_row, "file_read/" + c.part(), c.part(),
               system_call_ratio(c, false, ::pread), at_most(c.mirrored ? 1.4 : 1.1));
}

void file_write(benchmark::State &state) {
    const transfer_case c = whole_file(state);
    for (auto _ : state)
        report(state, file_write_row, "file_write/" + c.part(), c.part(),
               system_call_ratio(c, true, ::pwrite), at_most(c.mirrored ? 1.4 : 1.1));
}

// No goal: the figures show what the size check costs a small write, the
// library's and the check alone (fstat, then the pwrite) over the pwrite.
const bench::row small_write_row{
    on_file, "the size check before every write to a regular file: a direct plain write by "
             "pwrite x one pwrite, and fstat and pwrite x pwrite alone"};

void small_write(benchmark::State &state) {
    const auto n = static_cast<uint32_t>(state.range(0));
    const tmpfs_file &file = file_of(1u << 20);
    const configured library(file, "", SRAM_MODE_DIRECT);
    bench::placed_buffer bytes(n, 0);
    const auto raw_write = [&] { bench::keep(::pwrite(file.fd(), bytes.data(), n, 0)); };
    const std::string part = bench::size_name(n);
    for (auto _ : state) {
        report(state, small_write_row, "small_write/" + part, part,
               bench::median_ratio(
                   raw_write, [&] { bench::keep(vem_sram_write(0, bytes.data(), n)); }, plan),
               bench::no_goal);
        report(state, small_write_row, "small_write_check/" + part, part + " check alone",
               bench::median_ratio(
                   raw_write,
                   [&] {
                       struct stat now {};
                       bench::keep(fstat(file.fd(), &now));
                       raw_write();
                   },
                   plan),
               bench::no_goal);
    }
}

const bench::row configure_row{on_file,
                               "configuring with the shadow on a 16M file, and the release, x "
                               "one pread of 16 MiB into a fresh buffer"};

void configure(benchmark::State &state) {
    const auto size = static_cast<uint32_t>(state.range(0));
    const tmpfs_file &file = file_of(size);
    setenv("RAZAZIZ_DEVICE", file.path().c_str(), 1);
    setenv("RAZAZIZ_DEVICE_OPTIONS", "", 1);
    for (auto _ : state)
        report(state, configure_row, "configure", "",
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
               at_most(1.1));
}

void files_and_layouts(benchmark::internal::Benchmark *b) {
    b->ArgsProduct({{1 << 20, 16 << 20}, {0, 1}})
        ->ArgNames({"file", "layout"})
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(mapped_read)->Apply(files_and_layouts);
BENCHMARK(mapped_write)->Apply(files_and_layouts);
BENCHMARK(mapped_4k)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"write", "layout"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(encoded_write)
    ->Arg(65536)
    ->Arg(int64_t{64} << 20)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(file_read)->Apply(files_and_layouts);
BENCHMARK(file_write)->Apply(files_and_layouts);
BENCHMARK(small_write)->Arg(4096)->Arg(65536)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(configure)->Arg(16 << 20)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
