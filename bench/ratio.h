// How every figure of the benchmarks is taken: the library's time over its
// reference's, measured in the same process, as the median of rounds of
// (reference, library, reference). Interleaving the two cancels the drift
// of clock speed and of load from other processes; the median drops the
// rounds another process disturbed.
//
// Without Google Benchmark, so that the Windows build under wine measures
// the same way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef _WIN32
#include <windows.h> // QueryPerformanceCounter: wine's steady_clock ticks in 15 us
#else
#include <chrono>
#endif

namespace bench {

struct ratio_plan {
    int rounds = 15;       // rounds of (reference, library, reference)
    double seconds = 0.02; // length of one timed section of the reference
};

// --quick (CI: the benchmarks must run, their figures mean nothing) takes 3
// short rounds; it is removed from argv.
inline ratio_plan plan_from_args(int &argc, char **argv) {
    ratio_plan plan;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--quick") == 0) {
            plan.rounds = 3;
            plan.seconds = 0.0005;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return plan;
}

// The plan of the Google Benchmark programs (benchmark_main.cpp).
extern ratio_plan program_plan;

inline double now_seconds() {
#ifdef _WIN32
    LARGE_INTEGER ticks;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&ticks);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(ticks.QuadPart) / static_cast<double>(frequency.QuadPart);
#else
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
#endif
}

template <typename Work> double time_of(Work &work, size_t repetitions) {
    const double start = now_seconds();
    for (size_t i = 0; i < repetitions; ++i)
        work();
    return now_seconds() - start;
}

// Repetitions of the reference that fill one section of the plan.
template <typename Work> size_t repetitions_for(Work &reference, double seconds) {
    size_t repetitions = 1;
    while (time_of(reference, repetitions) < seconds && repetitions < (size_t{1} << 30))
        repetitions *= 2;
    return repetitions;
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline void nothing() {}

// Library time over reference time, the median over the plan's rounds.
// enter_reference and enter_library run, untimed, before each section of
// their side (to switch the library's mode, for one).
template <typename Reference, typename Library, typename EnterReference = void (*)(),
          typename EnterLibrary = void (*)()>
double median_ratio(Reference &&reference, Library &&library, const ratio_plan &plan,
                    EnterReference enter_reference = nothing,
                    EnterLibrary enter_library = nothing) {
    enter_library();
    library(); // both warm: pages touched, caches and predictors primed
    enter_reference();
    const size_t repetitions = repetitions_for(reference, plan.seconds);
    std::vector<double> ratios;
    for (int round = 0; round < plan.rounds; ++round) {
        enter_reference();
        const double before = time_of(reference, repetitions);
        enter_library();
        const double measured = time_of(library, repetitions);
        enter_reference();
        const double after = time_of(reference, repetitions);
        ratios.push_back(measured / ((before + after) / 2));
    }
    return median(ratios);
}

// The same for calls that each follow other work: before every timed call
// of either side the prelude runs, untimed (to fill the caches with other
// data, say), and each call is timed alone. `calls` of them make one side
// of a round.
template <typename Prelude, typename Reference, typename Library>
double median_ratio_after(Prelude &&prelude, Reference &&reference, Library &&library,
                          const ratio_plan &plan, size_t calls) {
    auto timed = [&](auto &work) {
        double seconds = 0;
        for (size_t i = 0; i < calls; ++i) {
            prelude();
            const double start = now_seconds();
            work();
            seconds += now_seconds() - start;
        }
        return seconds;
    };
    library(); // both warm: pages touched, caches and predictors primed
    reference();
    std::vector<double> ratios;
    for (int round = 0; round < plan.rounds; ++round) {
        const double before = timed(reference);
        const double measured = timed(library);
        const double after = timed(reference);
        ratios.push_back(measured / ((before + after) / 2));
    }
    return median(ratios);
}

// A buffer of at least n bytes at offset `at` past a page boundary, so
// that a reference copy sits in cache lines and pages as the library's
// bytes do (the shadow starts on a page).
class placed_buffer {
  public:
    static constexpr size_t page = 4096;
    placed_buffer(size_t n, size_t at) : memory_(n + 2 * page) {
        const auto base = reinterpret_cast<uintptr_t>(memory_.data());
        data_ = memory_.data() + (page - base % page) % page + at % page;
    }
    uint8_t *data() { return data_; }

  private:
    std::vector<uint8_t> memory_;
    uint8_t *data_;
};

// Keeps the compiler from dropping work whose result nothing reads.
template <typename T> inline void keep(T const &value) {
    asm volatile("" : : "r,m"(value) : "memory");
}

} // namespace bench
