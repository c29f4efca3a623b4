#!/usr/bin/env bash
# CI's run of the benchmarks: built (Release) and run once, briefly, to
# prove they work; nothing is asserted about time (scripts/bench.sh
# measures). The DLL's benchmark runs from build-win, which
# scripts/windows-tests.sh builds with -DRAZAZIZ_BENCH=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
export WINEDEBUG=-all

echo "== benchmarks"
cmake --preset bench >/dev/null
cmake --build --preset bench
for program in mirror_codec_bench transfer_bench device_file_bench; do
  "./build-bench/bench/$program" --quick >/dev/null
done
./build-bench/bench/instruction_counts read >/dev/null
# sramctl info on a small image, with the host build's sramctl (test.sh's gcc stage).
[ -f build/build.ninja ] || cmake --preset gcc >/dev/null
cmake --build --preset gcc --target sramctl >/dev/null
./build-bench/bench/image_load_bench build/tools/sramctl/sramctl --quick >/dev/null
(cd build-win/src && wine ./dll_bench.exe --quick >/dev/null)
