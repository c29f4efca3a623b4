#!/usr/bin/env bash
# The consumer programs of tests/downstream, built from outside the tree
# against an installed or unpacked prefix and run: sourced by downstream.sh
# and packages.sh, which set $root. Run where there is no device, they
# expect razaziz.h's no-device results.
# shellcheck disable=SC2154 # root: set by the script that sources this one
consumer=$root/tests/downstream

# find_package: configures and builds both consumers in a folder, then runs
# them, under wine of the architecture when one is given.
consume_by_package() { # folder, wine architecture (empty on Linux), cmake arguments...
  local folder=$1 arch=$2 program
  shift 2
  cmake -S "$consumer" -B "$folder" -G Ninja "$@" >/dev/null
  cmake --build "$folder" -- --quiet
  for program in consumer record_consumer; do
    if [ -n "$arch" ]; then
      bash "$root/scripts/wine-run.sh" "$arch" "$folder/$program.exe"
    else
      "$folder/$program"
    fi
  done
}

# pkg-config: the consumer compiled and linked with a package's flags from
# a pkgconfig folder, the run path its libdir, as the README shows, then run.
consume_by_pkg_config() { # program, pkgconfig folder, package, compiler flags (e.g. -m32)...
  local program=$1 package=$3
  local -x PKG_CONFIG_PATH=$2
  shift 3
  # shellcheck disable=SC2046 # pkg-config's output is words
  cc "$@" -Wall -Wextra -Wpedantic -Werror $(pkg-config --cflags "$package") \
    "$consumer/consumer.c" "$consumer/consumer_checks.c" -o "$program" \
    $(pkg-config --libs "$package") -Wl,-rpath,"$(pkg-config --variable=libdir "$package")"
  "$program"
}
