#!/usr/bin/env bash
# Builds the library and its tests under ThreadSanitizer (the tsan preset,
# build-tsan) and runs the cases whose calls come from several threads at
# once: the first calls of a fresh library, and one library shared by
# several threads in every layout. Any report of a race fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== tsan"
cmake --preset tsan >/dev/null
cmake --build --preset tsan --target razaziz_tests
TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}" \
  ./build-tsan/tests/razaziz_tests --gtest_filter='first_calls.*:*shared_store.*:concurrency.*'
