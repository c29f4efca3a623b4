#!/usr/bin/env bash
# The ctest cases that run through the reference kernel driver, in a stand
# of the build's width (scripts/driver-stand.sh) in BUILD/driver-stand:
#   driver_cases.sh BUILD CASE
# The cases "up" and "down" stand the drivers up and down (ctest's fixture
# driver_stand); every other case first gets the driver it needs running
# with the service key it needs (stand_use), then checks. A check that fails
# says what it found and ends the case with status 1; 77 is a skip.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
case=$2
# shellcheck source=scripts/driver-stand.sh
source "$root/scripts/driver-stand.sh"
folder=$build/driver-stand
image=$folder/device.img
skip=77

fail() {
  echo "$case: $*" >&2
  exit 1
}

# The largest Size of the build's width (RB24RAM_LARGEST_SIZE, driver/rb24ram.h).
largest_size() {
  if [ "$(stand_machine "$build/driver/rb24ram.sys")" = i386 ]; then
    echo $((256 * 1024 * 1024))
  else
    echo $((0x7FFFFFFF))
  fi
}

# The library's suite, or the cases of the filter, through the test driver
# on the stand named.
suite() { # stand name, gtest filter
  RB24RAM_STAND=$1 stand_run "$build/tests/razaziz_driver_tests.exe" --gtest_brief=1 \
    --gtest_filter="$2"
}

case_up() {
  stand_up "$folder" "$build/driver/rb24ram_test.sys" "$build/driver/rb24ram.sys"
}

case_down() {
  stand_attach "$folder"
  stand_drop
  stand_down
}

# Room for the suite's largest device, 64 MiB. The power-loss sweep needs
# the simulator's power cuts. The cases of readers beside a writer running
# flat out (torn reads, reading rounds) stay with the simulator and the
# device file: through the driver each write keeps its change of the shadow
# open across a request of about a millisecond, so the readers wait for the
# lock nearly every time and a case takes minutes to show what it shows in
# milliseconds there.
case_suite() {
  stand_use rb24ram_test $((64 * 1024 * 1024))
  suite suite '-layouts/power_loss.*:layouts/torn_reads.*:reading_rounds.*'
}

case_shipped_driver() {
  stand_use rb24ram 4096
  suite shipped 'shipped_driver.*'
}

case_refusing_backing_file() {
  stand_use rb24ram_test 4096 /dev/full
  suite refusing_file 'refusing_backing_file.*'
}

# The driver's host may write no file beyond 32 KiB and 100 bytes (a write
# that crosses it is cut short there) while the cases run; a fresh start
# takes the file's bytes.
case_partial_write_through() {
  local file=$folder/partial.img limit=$((32 * 1024 + 100)) host status=0
  head -c $((64 * 1024)) /dev/urandom >"$file"
  stand_drop
  stand_use rb24ram_test $((64 * 1024)) "$file"
  for host in $(stand_hosts); do prlimit --pid "$host" --fsize="$limit:unlimited"; done
  RB24RAM_BACKING_FILE="Z:${file//\//\\}" RB24RAM_FILE_LIMIT=$limit \
    suite partial_write 'partial_write_through.*' || status=$?
  for host in $(stand_hosts); do prlimit --pid "$host" --fsize=unlimited:unlimited; done
  stand_drop
  return "$status"
}

# A Size or an AccessGroup the driver cannot use stops it from starting.
refused_start() { # what, service key values for stand_use
  local what=$1
  shift
  if stand_use rb24ram "$@" 2>/dev/null; then
    fail "the driver started with $what"
  fi
}

case_start_refuses_size_0() {
  refused_start "Size 0" 0
}

case_start_refuses_size_above_largest() {
  refused_start "Size $(($(largest_size) + 1))" $(($(largest_size) + 1))
}

# On x86-64 the largest is 2 GiB, which the driver would zero and the host
# hold while the case ran.
case_starts_at_largest_size() {
  if [ "$(largest_size)" -gt $((256 * 1024 * 1024)) ]; then
    # In GoogleTest's words, by which scripts/ctest.sh counts skips.
    printf '%s: Skipped\n%s\n[  SKIPPED ]\n' "$case" \
      "a device of $(largest_size) bytes is more than a test may hold"
    exit $skip
  fi
  stand_use rb24ram "$(largest_size)" || fail "the driver did not start with Size $(largest_size)"
  stand_drop
}

case_start_refuses_malformed_access_groups() {
  local group
  for group in S-1-5 S-1-5-x S-2-5-32-545 S-1-4294967296-1 \
    S-1-5-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16 Users; do
    refused_start "AccessGroup $group" 4096 "" "$group"
  done
}

# The device admits the group as well; under wine every program is an
# administrator, which the device admits in any case.
case_starts_with_an_access_group() {
  stand_use rb24ram 4096 "" S-1-5-32-545 || fail "the driver did not start with AccessGroup Users"
  stand_run "$build/tools/sramctl/sramctl.exe" info >/dev/null || fail "sramctl info failed"
}

# sramctl.exe end to end through the shipped driver, by exit status and data
# round trips, on 1 MiB kept in a backing file that the cases read from Linux.
sramctl() {
  stand_run "$build/tools/sramctl/sramctl.exe" "$@"
}

sramctl_device() {
  stand_use rb24ram $((1024 * 1024)) "$image"
  cd "$folder"
}

# Exit status 0, else the named step fails the case.
step() { # what, sramctl arguments
  local what=$1
  shift
  sramctl "$@" >/dev/null || fail "sramctl $what failed with status $?"
}

# The status of a run that is to fail, or 0.
status_of() { # sramctl arguments
  local status=0
  sramctl "$@" >/dev/null 2>&1 || status=$?
  echo "$status"
}

# The device bytes of a range, from the backing file, as hex digits.
device_bytes() { # offset, length
  od -An -tx1 -j "$1" -N "$2" "$image" | tr -d ' \n'
}

case_sramctl_info() {
  sramctl_device
  step info info
}

case_sramctl_write_and_read() {
  sramctl_device
  step write write 0x1000 --hex 00112233445566778899aabbccddeeff
  sramctl read 0x1000 16 -o read.bin || fail "sramctl read failed"
  [ "$(od -An -tx1 read.bin | tr -d ' \n')" = 00112233445566778899aabbccddeeff ] ||
    fail "read gave other bytes than the write stored"
}

case_sramctl_check() {
  sramctl_device
  head -c $((1024 * 1024)) /dev/zero >zeros.bin
  step "restore of zeros" restore zeros.bin
  step "check of a zeroed device" --mode mirror check
  step write write 0x1000 --hex 00112233445566778899aabbccddeeff
  local status
  status=$(status_of --mode mirror check)
  [ "$status" = 1 ] || fail "check after a plain write: status $status, not 1 (damaged words)"
}

case_sramctl_dump_restore_verify() {
  sramctl_device
  step dump dump dump.bin
  cmp -s dump.bin "$image" || fail "the dump differs from the backing file"
  step write write 0x2000 changed
  local status
  status=$(status_of verify dump.bin)
  [ "$status" = 1 ] || fail "verify of a changed device: status $status, not 1"
  step restore restore dump.bin
  step verify verify dump.bin
  cmp -s dump.bin "$image" || fail "the backing file differs from the restored dump"
}

case_sramctl_record() {
  sramctl_device
  step "record write" record write 0x4000 256 --hex 0102030405
  sramctl record read 0x4000 256 --raw >record.bin || fail "sramctl record read failed"
  [ "$(od -An -tx1 record.bin | tr -d ' \n')" = 0102030405 ] || fail "record read gave other bytes"
}

# The layouts in the backing file as docs/device-layout.md draws them.
# Mirrored: each word at logical o lies at device 2*o, twice.
case_backing_file_mirrored() {
  sramctl_device
  step "mirrored write" --mode mirror write 0x100 --hex 0123456789ab
  [ "$(device_bytes 0x200 12)" = 012301234567456789ab89ab ] ||
    fail "mirrored: device 0x200 holds $(device_bytes 0x200 12)"
}

# Dual-bank: bank A as mirrored, bank B half the device above it.
case_backing_file_dual_bank() {
  sramctl_device
  step "dual-bank write" --mode dual write 0x300 --hex fedcba98
  local at
  for at in 0x600 $((0x600 + 512 * 1024)); do
    [ "$(device_bytes "$at" 8)" = fedcfedcba98ba98 ] ||
      fail "dual-bank: device $at holds $(device_bytes "$at" 8)"
  done
}

[ "$case" = up ] || stand_attach "$folder"
"case_$case"
