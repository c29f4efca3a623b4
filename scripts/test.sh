#!/usr/bin/env bash
# Sets up what is missing, builds every target and runs every test: the host
# build with gcc and with clang, the host build under ASan and UBSan, the
# benchmarks (built and run once, briefly), and the 32-bit Windows DLL under
# wine. Any warning is an error; any failure fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
run_host() { # name, extra cmake arguments...
  local dir=$1
  shift
  echo "== $dir"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  ninja -C "$dir"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== format"
git ls-files '*.c' '*.h' '*.cpp' | xargs clang-format --dry-run --Werror

run_host build
run_host build-clang -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
run_host build-asan -DRAZAZIZ_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug

bash scripts/windows-tests.sh -DRAZAZIZ_BENCH=ON
bash scripts/bench-smoke.sh
