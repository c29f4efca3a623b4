#!/usr/bin/env bash
# Runs the tests of one preset, or of a build folder, as CI's log shows them:
#   ctest.sh PRESET|BUILD_FOLDER [ctest arguments...]
# ctest's lines of cases that passed or were skipped are left out, so a
# failure shows in full (with its output) among few lines; then the skipped
# cases are counted by the reason each gave (GoogleTest's GTEST_SKIP text,
# read from ctest's JUnit report). The exit status is ctest's.
set -euo pipefail
cd "$(dirname "$0")/.."
tests=(--preset "$1")
[ -d "$1" ] && tests=(--test-dir "$1")
shift

report=$(mktemp)
trap 'rm -f "$report"' EXIT
quiet='^ +Start +[0-9]+: |  Passed +[0-9.]+ sec$|\*\*\*Skipped +[0-9.]+ sec$|\(Skipped\)$'
quiet+='|^The following tests did not run:$'
set +e
ctest "${tests[@]}" --output-junit "$report" "$@" | grep -Ev "$quiet"
status=${PIPESTATUS[0]}
set -e

python3 - "$report" <<'PY'
import collections
import re
import sys
import xml.etree.ElementTree as tree

reasons = collections.Counter()
for case in tree.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.find("skipped") is None:
        continue
    # GoogleTest prints "file:line: Skipped", the reason, then "[  SKIPPED ]".
    said = re.search(r": Skipped\n(.*?)\[  SKIPPED \]", case.findtext("system-out") or "", re.S)
    reasons[(said.group(1).strip() if said else "") or "no reason given"] += 1
for reason, count in reasons.most_common():
    print(f"skipped {count}: {reason}")
PY
exit "$status"
