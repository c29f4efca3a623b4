#!/usr/bin/env bash
# Measures the library's speed against its references and prints the tables
# of speed goals, each figure beside its goal. The goals live with the
# benchmarks in bench/, each beside the code that measures it: every
# program puts out its figures with their goals (bench/figures.h), and
# bench/goals_table.py prints them; this script builds, runs and prints.
#
#   bash scripts/bench.sh            the full run (a few minutes)
#   bash scripts/bench.sh --quick    every step, briefly: the figures mean nothing
#
# How each figure is taken (bench/ratio.h): the library's time over its
# reference's in the same process, the median of 15 rounds of (reference,
# library, reference), every program pinned to one core (BENCH_CORE, the
# last core by default) with taskset. A quiet machine gives steady figures;
# other load shows as spread between runs, most at 16M, where the memory
# bus is shared. Instruction counts come from callgrind and do not depend on
# load.
#
# Builds, through their presets: bench (build-bench, host, Release),
# mingw-bench (build-win-bench, razaziz.dll, Release, run under wine), and
# sramctl of release (build-release) for sramctl info on a 512 MiB image.
# Raw results (each program's figures) stay in build-bench/results.
set -euo pipefail
cd "$(dirname "$0")/.."

quick=()
[ "${1:-}" = "--quick" ] && quick=(--quick)

bash scripts/setup.sh
core=${BENCH_CORE:-$(($(nproc) - 1))}
pin=(taskset -c "$core")
results=build-bench/results

echo "== build (Release): the bench and mingw-bench presets, sramctl of release"
for build in bench mingw-bench; do
  cmake --preset "$build" >/dev/null
  cmake --build --preset "$build" >/dev/null
done
cmake --preset release >/dev/null
cmake --build --preset release --target sramctl >/dev/null
mkdir -p "$results"

echo "== timed, pinned to core $core"
# The Google Benchmark programs, in the order their rows are printed; a new
# one is one more name here.
programs=(transfer_bench mirror_codec_bench device_file_bench)
for program in "${programs[@]}"; do
  echo "   $program"
  "${pin[@]}" "build-bench/bench/$program" "${quick[@]}" --figures="$results/$program.figures" \
    >/dev/null 2>&1
done
# Reader threads: the writer on the bench core, the readers on the 4 below it,
# round the machine's cores (READER_CORES, a comma-separated list, to choose
# others).
cores=$(nproc)
below() { echo $(((core - $1 + 4 * cores) % cores)); }
reader_cores=${READER_CORES:-$(below 4),$(below 3),$(below 2),$(below 1)}
echo "   reader threads (writer on core $core, readers on $reader_cores)"
build-bench/bench/reader_threads_bench "${quick[@]}" --cores "$core,$reader_cores" \
  >"$results/reader_threads.figures"
echo "   sramctl info on a 512 MiB image"
"${pin[@]}" build-bench/bench/image_load_bench build-release/tools/sramctl/sramctl "${quick[@]}" \
  >"$results/image_load.figures"
echo "   sramctl's peak memory on a 512 MiB image, command by command"
"${pin[@]}" build-bench/bench/sramctl_memory_bench build-release/tools/sramctl/sramctl "${quick[@]}" \
  >"$results/sramctl_memory.figures"
echo "   razaziz.dll under wine"
(cd build-win-bench/src && "${pin[@]}" bash ../../scripts/wine-run.sh win32 ./dll_bench.exe "${quick[@]}") \
  >"$results/dll_bench.figures"

echo "== counted by callgrind"
counts=build-bench/bench/instruction_counts
: >"$results/instructions.figures"
# Callgrind runs no AVX-512: under it the library takes the widest kernel
# it can run, named here.
counted=$(valgrind --tool=none "$counts" chosen 2>/dev/null | cut -d' ' -f2)
for work in read decode:avx2 decode:sse2 decode:portable encode:avx2 encode:sse2 \
  encode:portable readword:plain readword:mirrored readword:dual small:mirrored:64 \
  small:mirrored:256 small:plain:64 lock_pair; do
  [ "$("$counts" "$work")" = "unavailable" ] && continue
  collected=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null --toggle-collect=measured \
    "$counts" "$work" 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
  "$counts" figure "$work" "$collected" "$counted" >>"$results/instructions.figures"
done
chosen=$("$counts" chosen | cut -d' ' -f2)

figures=()
for program in "${programs[@]}"; do figures+=("$results/$program.figures"); done
rounds="15 rounds"
[ ${#quick[@]} -gt 0 ] && rounds="3 short rounds (--quick: these figures mean nothing)"
python3 bench/goals_table.py --heading "" \
  --heading "Speed goals, pinned to core $core: each figure a median of $rounds of reference, library, reference; the library chose the $chosen kernel, the $counted kernel under callgrind." \
  "${figures[@]}" "$results"/{dll_bench,image_load,sramctl_memory,reader_threads,instructions}.figures
