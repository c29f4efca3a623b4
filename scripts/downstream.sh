#!/usr/bin/env bash
# The library as an application developer gets it. The builds of the
# release and mingw presets are installed into temporary prefixes, and what
# each install placed is held to the lists of README.md ("Using the
# library"); the prefixes are then moved, and consumer programs
# (tests/downstream) are built from outside the tree against them in four
# ways and run where there is no device, expecting razaziz.h's no-device
# results (and, through find_package, razaziz_record.h's):
#   (a) find_package(razaziz) on the host;
#   (b) pkg-config on the host;
#   (c) find_package(razaziz) under the mingw toolchain, run under wine;
#   (d) the MSVC ABI: clang --target=i686-pc-windows-msvc and lld-link at
#       its default flags against razaziz.lib, without a C runtime, under wine.
# The Windows consumers of (c) and (d) then run once more with a device: the
# reference kernel driver of the mingw build, started in a private wine
# prefix, takes a write and gives it back.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=scripts/driver-stand.sh
source "$root/scripts/driver-stand.sh"

bash scripts/setup.sh
export WINEDEBUG=-all
# No device: the consumers see what razaziz.h promises then.
unset RAZAZIZ_DEVICE RB24SIM_IMAGE

consumer=$root/tests/downstream
work=$(mktemp -d)
trap 'stand_down; rm -rf "$work"' EXIT

fail() {
  echo "downstream: $*" >&2
  exit 1
}

# Builds a preset and installs it into $work/<system>, by way of another
# prefix: the package must hold no path of the place it was installed at.
install_preset() { # preset, build folder, system
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
  cmake --install "$2" --prefix "$work/staged-$3" >/dev/null
  mv "$work/staged-$3" "$work/$3"
}

# The files an install placed, against README.md's list for that system.
check_files() { # system
  local listed placed
  listed=$(sed -n "/<!-- installed on $1 -->/,/<!-- end -->/p" README.md |
    awk '/^    [^ ]/ { print $1 }' | sort)
  placed=$(cd "$work/$1" && find . -type f -o -type l | sed 's|^\./||' | sort)
  if [ "$listed" != "$placed" ]; then
    diff <(echo "$listed") <(echo "$placed") >&2 || true
    fail "the $1 install differs from README.md's list (<: listed, >: placed)"
  fi
}

# Whether a binary has a section. The headers are read whole first: under
# pipefail, grep -q leaving early would fail the pipe with objdump's SIGPIPE.
has_section() { # objdump, file, section
  local headers
  headers=$("$1" -h "$2")
  grep -q "$3" <<<"$headers"
}

# Installed binaries (each with a .debug file beside it, as the lists say)
# are stripped and name that file in their .gnu_debuglink.
check_split() { # system, objdump
  local debug binary
  while read -r debug; do
    binary=${debug%.debug}
    has_section "$2" "$binary" '\.gnu_debuglink' || fail "$binary has no .gnu_debuglink"
    ! has_section "$2" "$binary" '\.debug_info' || fail "$binary keeps its debug information"
    has_section "$2" "$debug" '\.debug_info' || fail "$debug holds no debug information"
  done < <(find "$work/$1" -name '*.debug')
}

echo "== downstream: install"
install_preset release build-release linux
install_preset mingw build-win windows
check_files linux
check_files windows
linux=$work/linux
windows=$work/windows
check_split linux objdump
check_split windows i686-w64-mingw32-objdump
dynamic=$(readelf -d "$linux/lib/librazaziz.so.1.0.0")
grep -q 'SONAME.*\[librazaziz\.so\.1\]' <<<"$dynamic" ||
  fail "librazaziz.so has no versioned soname"
# The installed programs start from the moved prefix: their RUNPATHs hold.
"$linux/bin/sramctl" --help >/dev/null
bash scripts/wine-run.sh "$windows/bin/sramctl.exe" --help >/dev/null

echo "== downstream (a): find_package on the host"
cmake -S "$consumer" -B "$work/a" -G Ninja -DCMAKE_PREFIX_PATH="$linux" >/dev/null
cmake --build "$work/a"
"$work/a/consumer"
"$work/a/record_consumer"

echo "== downstream (b): pkg-config on the host"
export PKG_CONFIG_PATH=$linux/lib/pkgconfig
# shellcheck disable=SC2046 # pkg-config's output is words
cc -Wall -Wextra -Wpedantic -Werror $(pkg-config --cflags razaziz) \
  "$consumer/consumer.c" "$consumer/consumer_checks.c" -o "$work/b" \
  $(pkg-config --libs razaziz) -Wl,-rpath,"$(pkg-config --variable=libdir razaziz)"
"$work/b"

echo "== downstream (c): find_package under the mingw toolchain, under wine"
# The toolchain confines find_package to the mingw sysroot: name the package.
cmake -S "$consumer" -B "$work/c" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake" \
  -Drazaziz_DIR="$windows/lib/cmake/razaziz" >/dev/null
cmake --build "$work/c"
bash scripts/wine-run.sh "$work/c/consumer.exe"
bash scripts/wine-run.sh "$work/c/record_consumer.exe"

echo "== downstream (d): the MSVC ABI, clang and lld-link against razaziz.lib, under wine"
mkdir "$work/d"
for source in msvc_start consumer_checks; do
  clang --target=i686-pc-windows-msvc -Wall -Wextra -Werror -I"$windows/include" \
    -c "$consumer/$source.c" -o "$work/d/$source.obj"
done
# One program for each entry point: without a device, and with one.
for entry in start start_device; do
  lld-link /entry:$entry /subsystem:console /nodefaultlib /out:"$work/d/$entry.exe" \
    "$work/d/msvc_start.obj" "$work/d/consumer_checks.obj" "$windows/lib/razaziz.lib"
done
cp "$windows/bin/razaziz.dll" "$work/d/"
bash scripts/wine-run.sh "$work/d/start.exe" || fail "(d) found $? results that differ"
echo "all 19 functions answered as without a device"

echo "== downstream (c) and (d) with a device: the reference driver, under wine"
stand_up "$work/stand" "$root/build-win/driver/rb24ram.sys"
stand_start
stand_run "$work/c/consumer.exe" device
stand_run "$work/d/start_device.exe" || fail "(d) with a device found $? results that differ"
echo "a write and its read-back through the device"
