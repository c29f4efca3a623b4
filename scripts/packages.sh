#!/usr/bin/env bash
# The packages as users get them, made by CPack from the builds of the four
# targets (cmake/packaging.cmake): for Linux x86_64 and i386 the .debs and a
# .tar.gz, for Windows i686 and x86_64 a ZIP SDK. Each is checked as a user
# meets it:
#   (a) lintian finds no error in any .deb;
#   (b) the .debs of each Linux target, unpacked into a scratch root
#       (dpkg-deb -x), give a consumer (tests/downstream) by find_package
#       and by pkg-config, and sramctl, that run;
#   (c) the .tar.gz, unpacked, gives a consumer by find_package;
#   (d) each ZIP, unzipped, gives a consumer by find_package with the
#       toolchain file it carries, run under wine of its width.
# The consumers run where there is no device and expect razaziz.h's
# no-device results. The packages stay in build-packages/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
unset RAZAZIZ_DEVICE RB24SIM_IMAGE

# shellcheck source=scripts/consumers.sh
source "$root/scripts/consumers.sh"
out=$root/build-packages
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out"

fail() {
  echo "packages: $*" >&2
  exit 1
}

# Builds a preset (nothing to do after the stage that tested it) and makes
# its packages in build-packages/<target>.
package() { # preset, build folder, target
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" >/dev/null
  cpack --config "$2/CPackConfig.cmake" -B "$out/$3" >/dev/null ||
    fail "cpack of $2 failed"
  rm -rf "$out/$3/_CPack_Packages"
}

# The consumers by find_package against a prefix, in $work/<name>.
consume() { # name, prefix, wine architecture (empty on Linux), cmake arguments...
  local name=$1 prefix=$2 arch=$3
  shift 3
  consume_by_package "$work/$name" "$arch" -DCMAKE_PREFIX_PATH="$prefix" \
    -Drazaziz_DIR="$(echo "$prefix"/lib*/cmake/razaziz)" "$@"
}

echo "== packages: cpack"
package release build-release linux-x86_64
package i386 build-i386 linux-i386
package mingw build-win windows-i686
package mingw64 build-win64 windows-x86_64
(cd "$out" && find . -name '*.deb' -o -name '*.tar.gz' -o -name '*.zip' | sort |
  xargs stat -c '%s bytes  %n')

echo "== packages (a): lintian"
# Errors in full, the warnings counted by their tag. lintian exits 1 when
# it found an error, 2 when it could not check.
status=0
report=$(lintian --display-level '>=warning' "$out"/linux-*/*.deb 2>/dev/null) || status=$?
[ "$status" -le 1 ] || fail "lintian could not check the packages"
awk '/^W: / { count[$3]++ } END { for (tag in count) printf "lintian warning %s: %d\n", tag, count[tag] }' \
  <<<"$report" | sort
! grep '^E: ' <<<"$report" || fail "lintian found errors in the packages"

echo "== packages (b): the .debs unpacked, find_package, pkg-config, sramctl"
for target in linux-x86_64: linux-i386:-m32; do
  IFS=: read -r name width <<<"$target"
  scratch=$work/deb-$name
  for deb in "$out/$name"/*.deb; do
    dpkg-deb -x "$deb" "$scratch"
  done
  toolchain=()
  [ -z "$width" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-linux-i386.cmake")
  consume "find-$name" "$scratch/usr" "" "${toolchain[@]}"
  # shellcheck disable=SC2086 # $width may be empty
  consume_by_pkg_config "$work/pc-$name" "$scratch/usr/lib/pkgconfig" razaziz_record $width
  "$scratch/usr/bin/sramctl" --help >/dev/null
done

echo "== packages (c): the .tar.gz unpacked, find_package"
tar -xzf "$out"/linux-x86_64/razaziz-*.tar.gz -C "$work"
consume tgz "$(echo "$work"/razaziz-*-linux-x86_64)" ""

echo "== packages (d): the ZIP SDKs unzipped, find_package with their toolchain files, under wine"
for target in windows-i686:win32 windows-x86_64:win64; do
  IFS=: read -r name arch <<<"$target"
  unzip -q "$out/$name"/razaziz-*.zip -d "$work"
  sdk=$(echo "$work"/razaziz-*-"$name")
  consume "zip-$name" "$sdk" "$arch" -DCMAKE_TOOLCHAIN_FILE="$sdk/lib/cmake/razaziz/toolchain-mingw.cmake"
done
echo "every package installs, links and runs"
