#!/usr/bin/env bash
# The library's cases on a real block device: razaziz_tests of the gcc build
# (built here where it is missing or old), the power-loss sweep aside as on the
# other device files, in one process, each case on a fresh loop device over
# a file in memory (RAZAZIZ_TEST_DEVICE=loop). Loop devices are made as
# root; where none can be made, the stage says so and skips. The log shows
# failures in full and the skips counted by their reason.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== loop device"
if [ "$(id -u)" -ne 0 ] || ! losetup -f >/dev/null 2>&1; then
  echo "skipped: no loop device can be made here (it needs root and the loop driver)"
  exit 0
fi
cmake --preset gcc >/dev/null
cmake --build --preset gcc --target razaziz_tests -- --quiet
status=0
RAZAZIZ_TEST_DEVICE=loop ./build/tests/razaziz_tests --gtest_filter='-layouts/power_loss.*' \
  --gtest_brief=1 >build/loop-device.log 2>&1 || status=$?
# A skip is a line "file:line: Skipped" and its reason on the next, and
# maybe the case's trace after them.
awk '/: Skipped$/ { getline reason; skips[reason]++; skipping = 1; next }
     skipping && /^Google Test trace:$/ { getline; next }
     { skipping = 0; print }
     END { for (r in skips) printf "skipped %d: %s\n", skips[r], r }' build/loop-device.log
exit "$status"
