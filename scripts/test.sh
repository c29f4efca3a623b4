#!/usr/bin/env bash
# Sets up what is missing, builds every target and runs every test, one
# stage a line: the format check, the host builds of CMakePresets.json (gcc,
# clang, ASan+UBSan, Release, and i386: the Linux suite in 32 bits), the
# library's cases on a loop device (where one can be made), the threads
# cases under ThreadSanitizer, the fuzz target for a minute, the 32- and the
# 64-bit Windows DLL under wine of each width, each then through the
# reference kernel driver of its width, the benchmarks (built and run once,
# briefly), the four targets' installs with their downstream consumers,
# their packages, the Python wheel, and the commands README.md shows for
# using the library. Any warning is an error; any failure fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
started=$SECONDS

# Configures, builds and tests one preset: a failure shows in full, the
# skips counted by their reason (scripts/ctest.sh).
preset() {
  echo "== $1"
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -- --quiet
  bash scripts/ctest.sh "$1"
}

echo "== format"
git ls-files '*.c' '*.h' '*.cpp' | xargs clang-format --dry-run --Werror

preset gcc
preset clang
preset asan
preset release
preset i386
bash scripts/loop-device.sh # the library's cases on a real block device, from build/
bash scripts/tsan.sh    # the threads tests under ThreadSanitizer
bash scripts/fuzz.sh 60 # the fuzz target, for a minute

bash scripts/windows-tests.sh mingw
bash scripts/driver-tests.sh build-win
bash scripts/windows-tests.sh mingw64
bash scripts/driver-tests.sh build-win64
bash scripts/bench-smoke.sh
bash scripts/downstream.sh
bash scripts/packages.sh # the .debs, the .tar.gz and the ZIP SDKs, as users install them
bash scripts/wheel.sh    # the Python wheel, installed, under a user's tests
bash scripts/readme-commands.sh # the commands of README.md's "Using the library"

echo "== all stages passed in $((SECONDS - started)) s"
