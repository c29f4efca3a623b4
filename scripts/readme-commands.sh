#!/usr/bin/env bash
# The commands of README.md's "Using the library", run as they stand
# (tests/readme/run_commands.py): each target built and installed into a
# scratch prefix from the source folder, then every compile, link, CMake and
# pkg-config line against it, and the programs they make.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

echo "== README: Using the library"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 tests/readme/run_commands.py README.md "$work" >"$work/log" 2>&1 ||
  { cat "$work/log" >&2; exit 1; }
tail -n 1 "$work/log"
