#!/usr/bin/env bash
# The library at work through sramctl on a fresh simulated 1 MiB device: a
# record written and read back in each layout, exception codes appended and
# the log shown, one copy of a mirrored word damaged through the plain
# layout, check finding it and check --repair mending it.
# Sets up what is missing and builds sramctl first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

bash "$root/scripts/setup.sh"
(cd "$root" && cmake --preset gcc >/dev/null && cmake --build --preset gcc --target sramctl)

sramctl=$root/build/tools/sramctl/sramctl
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The first command makes sram.img in this folder (--create), and every later
# one uses it.
unset RB24SIM_IMAGE

say() { printf '\n# %s\n' "$*"; }

# Shows the command, runs it, and stops the demo unless it ends with the
# status expected (0 unless `expect=N run ...`).
run() {
  local want=${expect:-0} status=0
  local shown="\$ sramctl" word
  for word in "$@"; do
    case $word in
      *[!A-Za-z0-9_.,:/=+-]*) shown+=" '$word'" ;;
      *) shown+=" $word" ;;
    esac
  done
  echo "$shown"
  "$sramctl" "$@" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "(exit status $status)"
  fi
  if [ "$status" -ne "$want" ]; then
    echo "demo: expected exit status $want" >&2
    exit 1
  fi
}

say "A fresh 1 MiB device: --create makes sram.img, zero-filled."
run --create --size 1M info
run dump blank.img

say "Plain layout: one device byte per byte."
run --mode plain write 0x100 "plain record"
run --mode plain read 0x100 16

say "The layouts share the device bytes: start the mirrored layout from the blank image."
run restore blank.img

say "Mirrored layout: every word twice; the raw device (plain layout) shows both copies."
run --mode mirror write 0x100 "mirrored record"
run --mode mirror read 0x100 16
run --mode plain read 0x200 32

say "Dual-bank layout, from the blank image: every write reaches bank A and bank B."
run restore blank.img
run --mode dual write 0x100 "dual-bank record"
run --mode dual read 0x100 16
run --mode dual get16 0x100

say "Exception codes appended to the log in the SAS area, and the log oldest first."
run --mode dual log add 0x11 0x22
run --mode dual log add 0x33
run --mode dual log

say "Damage copy 2 of the word at 0x100 in bank A: device byte 0x202, through the plain layout."
run --mode plain set8 0x202 0xee
expect=1 run --mode dual get16 0x100

say "check finds the word; bank B still holds two agreeing copies, so --repair mends it."
expect=1 run --mode dual check
run --mode dual check --repair
run --mode dual check
run --mode dual get16 0x100
run --mode dual log
