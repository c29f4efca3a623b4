#!/usr/bin/env bash
# Builds the library and its tests under ThreadSanitizer (the tsan preset,
# build-tsan) and runs the cases whose calls come from several threads at
# once: the first calls of a fresh library, one library shared by several
# threads in every layout, reads without the lock beside a writer (across
# reconfigurations, releases and a power cut), and the device file's faults met by several
# threads (whose guarded mapped copies jump out of a SIGBUS handler), and
# host programs with signal setups of their own around those copies. Any
# report of a race fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== tsan"
cmake --preset tsan >/dev/null
cmake --build --preset tsan --target razaziz_tests file_device_tests -- --quiet
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"
./build-tsan/tests/razaziz_tests --gtest_filter='first_calls.*:*shared_store.*:concurrency.*:*torn_reads.*:reading_rounds.*'
./build-tsan/tests/file_device/file_device_tests --gtest_filter='Kinds/*:Setups/*:host_signals.*' --gtest_brief=1
