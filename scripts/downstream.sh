#!/usr/bin/env bash
# The library as an application developer gets it, on each of the four
# targets. The builds of the release (Linux x86_64), i386 (Linux i386),
# mingw (Windows i686) and mingw64 (Windows x86_64) presets are installed
# into temporary prefixes, and what each install placed is held to the list
# of README.md ("Using the library") for its system; the prefixes are then
# moved, and consumer programs (tests/downstream) are built from outside the
# tree against them and run where there is no device, expecting razaziz.h's
# no-device results (and, through find_package, razaziz_record.h's):
#   (a) find_package(razaziz) on Linux, for x86_64 and for i386;
#   (b) pkg-config on Linux, for x86_64 and for i386;
#   (c) find_package(razaziz) under each mingw toolchain, run under wine of
#       that architecture;
#   (d) the MSVC ABI: clang --target=<arch>-pc-windows-msvc and lld-link at
#       its default flags against razaziz.lib, without a C runtime, under
#       wine, for i686 and for x86_64;
#   (e) find_package refusing an install of another target: the other width
#       of the same system, and the other system of the same width.
# The Windows consumers of (c) and (d) then run once more with a device:
# the reference kernel driver of their width (the mingw or the mingw64
# build's), started in a private wine prefix, takes a write and gives it
# back.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# shellcheck source=scripts/driver-stand.sh
source "$root/scripts/driver-stand.sh"
# shellcheck source=scripts/consumers.sh
source "$root/scripts/consumers.sh"

bash scripts/setup.sh
# No device: the consumers see what razaziz.h promises then.
unset RAZAZIZ_DEVICE RB24SIM_IMAGE

work=$(mktemp -d)
trap 'stand_down; rm -rf "$work"' EXIT

fail() {
  echo "downstream: $*" >&2
  exit 1
}

# Builds a preset and installs it into $work/<target>, by way of another
# prefix: the package must hold no path of the place it was installed at.
install_preset() { # preset, build folder, target
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -- --quiet
  cmake --install "$2" --prefix "$work/staged-$3" >/dev/null
  mv "$work/staged-$3" "$work/$3"
}

# The files an install placed, against README.md's list for its system. A
# folder the list names (ending in /) stands for every file under it.
check_files() { # system (the list's name), target
  local listed placed folders
  listed=$(sed -n "/<!-- installed on $1 -->/,/<!-- end -->/p" README.md |
    awk '/^    [^ ]/ { print $1 }' | sort)
  folders=$(grep '/$' <<<"$listed" | sed 's|[.]|\\.|g' | paste -sd'|')
  placed=$(cd "$work/$2" && find . -type f -o -type l | sed 's|^\./||' |
    sed -E "s@^(${folders:-^$}).*@\\1@" | sort -u)
  if [ "$listed" != "$placed" ]; then
    diff <(echo "$listed") <(echo "$placed") >&2 || true
    fail "the $2 install differs from README.md's $1 list (<: listed, >: placed)"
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
# are stripped, name that file in their .gnu_debuglink, and are of the
# target's architecture.
check_split() { # target, objdump, file format
  local debug binary headers
  while read -r debug; do
    binary=${debug%.debug}
    headers=$("$2" -h "$binary")
    grep -q "file format $3\$" <<<"$headers" || fail "$binary is not $3"
    has_section "$2" "$binary" '\.gnu_debuglink' || fail "$binary has no .gnu_debuglink"
    ! has_section "$2" "$binary" '\.debug_info' || fail "$binary keeps its debug information"
    has_section "$2" "$debug" '\.debug_info' || fail "$debug holds no debug information"
  done < <(find "$work/$1" -name '*.debug')
}

# A consumer configured against an install of another target must be
# refused by the package's version file.
check_refused() { # target of the install, cmake arguments of the consumer...
  local prefix=$work/$1 log
  shift
  if log=$(cmake -S "$consumer" -B "$work/refused" -G Ninja -Drazaziz_DIR="$prefix/lib/cmake/razaziz" \
    "$@" 2>&1); then
    fail "a consumer configured with $* accepted the ${prefix##*/} install"
  fi
  grep -q "not accepted" <<<"$log" || fail "the ${prefix##*/} install failed otherwise: $log"
  rm -rf "$work/refused"
}

mingw32=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake")
mingw64=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-x86_64.cmake")
linux32=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-linux-i386.cmake")

echo "== downstream: install"
install_preset release build-release linux
install_preset i386 build-i386 linux-i386
install_preset mingw build-win windows
install_preset mingw64 build-win64 windows-x64
check_files linux linux
check_files linux linux-i386
check_files windows windows
check_files windows windows-x64
check_split linux objdump elf64-x86-64
check_split linux-i386 objdump elf32-i386
check_split windows i686-w64-mingw32-objdump pei-i386
check_split windows-x64 x86_64-w64-mingw32-objdump pei-x86-64
for target in linux linux-i386; do
  dynamic=$(readelf -d "$work/$target/lib/librazaziz.so.1.0.0")
  grep -q 'SONAME.*\[librazaziz\.so\.1\]' <<<"$dynamic" ||
    fail "the $target librazaziz.so has no versioned soname"
  # The installed programs start from the moved prefix: their RUNPATHs hold.
  "$work/$target/bin/sramctl" --help >/dev/null
done
bash scripts/wine-run.sh win32 "$work/windows/bin/sramctl.exe" --help >/dev/null
bash scripts/wine-run.sh win64 "$work/windows-x64/bin/sramctl.exe" --help >/dev/null

echo "== downstream (a): find_package on Linux, x86_64 and i386"
consume_by_package "$work/a" "" -DCMAKE_PREFIX_PATH="$work/linux"
consume_by_package "$work/a32" "" -DCMAKE_PREFIX_PATH="$work/linux-i386" "${linux32[@]}"

echo "== downstream (b): pkg-config on Linux, x86_64 and i386"
consume_by_pkg_config "$work/b" "$work/linux/lib/pkgconfig" razaziz
consume_by_pkg_config "$work/b32" "$work/linux-i386/lib/pkgconfig" razaziz -m32

echo "== downstream (c): find_package under the mingw toolchains, under wine"
# The toolchains confine find_package to the mingw sysroot: name the package.
consume_by_package "$work/c" win32 "${mingw32[@]}" -Drazaziz_DIR="$work/windows/lib/cmake/razaziz"
consume_by_package "$work/c64" win64 "${mingw64[@]}" \
  -Drazaziz_DIR="$work/windows-x64/lib/cmake/razaziz"

echo "== downstream (d): the MSVC ABI, clang and lld-link against razaziz.lib, under wine"
for build in windows:i686:win32 windows-x64:x86_64:win64; do
  IFS=: read -r target arch wine_arch <<<"$build"
  folder=$work/d-$arch
  mkdir "$folder"
  for source in msvc_start consumer_checks; do
    clang --target="$arch-pc-windows-msvc" -Wall -Wextra -Werror -I"$work/$target/include" \
      -c "$consumer/$source.c" -o "$folder/$source.obj"
  done
  # One program for each entry point: without a device, and with one.
  for entry in start start_device; do
    lld-link /entry:$entry /subsystem:console /nodefaultlib /out:"$folder/$entry.exe" \
      "$folder/msvc_start.obj" "$folder/consumer_checks.obj" "$work/$target/lib/razaziz.lib"
  done
  cp "$work/$target/bin/razaziz.dll" "$folder/"
  bash scripts/wine-run.sh "$wine_arch" "$folder/start.exe" ||
    fail "(d) $arch found $? results that differ"
  echo "$arch: all 19 functions answered as without a device"
done

echo "== downstream (c) and (d) with a device: the reference driver of each width, under wine"
for build in build-win:c:i686 build-win64:c64:x86_64; do
  IFS=: read -r driver_build folder arch <<<"$build"
  stand_up "$work/stand" "$root/$driver_build/driver/rb24ram.sys"
  stand_start
  stand_run "$work/$folder/consumer.exe" device
  stand_run "$work/d-$arch/start_device.exe" ||
    fail "(d) $arch with a device found $? results that differ"
  stand_stop
  stand_down
  echo "$arch: a write and its read-back through the device"
done

echo "== downstream (e): an install of another target is refused"
check_refused linux-i386
check_refused linux "${linux32[@]}"
check_refused windows "${mingw64[@]}"
check_refused windows-x64 "${mingw32[@]}"
check_refused linux "${mingw64[@]}"
echo "each consumer refused the installs of the other width and of the other system"
