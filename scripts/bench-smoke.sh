#!/usr/bin/env bash
# CI's run of the benchmarks: built through their presets (bench, and
# mingw-bench for razaziz.dll under wine) and run once, briefly, to prove
# they work and that their figures make the tables; nothing is asserted
# about time (scripts/bench.sh measures).
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== benchmarks"
for build in bench mingw-bench; do
  cmake --preset "$build" >/dev/null
  cmake --build --preset "$build" -- --quiet
done
figures=$(mktemp -d)
trap 'rm -rf "$figures"' EXIT
for program in mirror_codec_bench transfer_bench device_file_bench; do
  "./build-bench/bench/$program" --quick --figures="$figures/$program.figures" >/dev/null
done
./build-bench/bench/reader_threads_bench --quick >"$figures/reader_threads.figures"
./build-bench/bench/instruction_counts read >/dev/null
# sramctl info on a small image, with the gcc preset's sramctl (configured
# here where it is missing; test.sh's gcc stage has built it already).
[ -f build/build.ninja ] || cmake --preset gcc >/dev/null
cmake --build --preset gcc --target sramctl >/dev/null
./build-bench/bench/image_load_bench build/tools/sramctl/sramctl --quick >"$figures/image_load.figures"
./build-bench/bench/sramctl_memory_bench build/tools/sramctl/sramctl --quick \
  >"$figures/sramctl_memory.figures"
(cd build-win-bench/src && bash ../../scripts/wine-run.sh win32 ./dll_bench.exe --quick) \
  >"$figures/dll_bench.figures"
python3 bench/goals_table.py "$figures"/*.figures >/dev/null
