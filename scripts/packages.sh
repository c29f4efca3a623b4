#!/usr/bin/env bash
# The packages as users get them, made by CPack (cmake/packaging.cmake): for
# Linux x86_64 and i386 the .debs from the deb and deb-i386 presets' builds
# for /usr and a .tar.gz from the release and i386 presets' installs, for
# Windows i686 and x86_64 a ZIP SDK. Each is checked as a user meets it:
#   (a) lintian finds neither an error nor a warning in any .deb,
#       razaziz-doc is the same file from both Linux builds, and the fields
#       and control files are Debian's (Multi-Arch, no maintainer script);
#   (b) the .debs of both architectures installed into one scratch root by
#       dpkg --root (a chroot needs the network to be made): the amd64
#       packages and the i386 librazaziz1, librazaziz-dev and
#       librazaziz1-dbgsym beside them, as a multiarch system holds them;
#       librazaziz1:i386 removed leaves nothing behind in dpkg's database;
#       consumers (tests/downstream) by find_package and by pkg-config of
#       each architecture, and sramctl, run from that root;
#   (c) gdb finds each architecture's library's debug information in its
#       -dbgsym package: a function's source line;
#   (d) every man 3 page opens without a warning, vem_sram_read's its own;
#   (e) the .tar.gz holds the install's folders alone and, unpacked, gives
#       a consumer by find_package;
#   (f) each ZIP, unzipped, gives a consumer by find_package with the
#       toolchain file it carries, run under wine of its width.
# The consumers run where there is no device and expect razaziz.h's
# no-device results. The packages stay in build-packages/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
unset RAZAZIZ_DEVICE RB24SIM_IMAGE
# One date for every build's dated files (cmake/source_date.cmake), also
# where the sources are no git checkout.
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
export SOURCE_DATE_EPOCH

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
  cpack --config "$2/CPackConfig.cmake" -B "$out/$3" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack of $2 failed"; }
  rm -rf "$out/$3/_CPack_Packages"
}

# The consumers by find_package against a prefix, in $work/<name>.
consume() { # name, prefix, the CMake package's folder, wine architecture (empty on Linux), cmake arguments...
  local name=$1 prefix=$2 package_dir=$3 arch=$4
  shift 4
  consume_by_package "$work/$name" "$arch" -DCMAKE_PREFIX_PATH="$prefix" \
    -Drazaziz_DIR="$package_dir" "$@"
}

echo "== packages: cpack"
package deb build-deb linux-x86_64
package deb-i386 build-deb-i386 linux-i386
package release build-release linux-x86_64
package i386 build-i386 linux-i386
package mingw build-win windows-i686
package mingw64 build-win64 windows-x86_64
# CPack names a -dbgsym package .ddeb, as Ubuntu does; Debian, and apt's
# command line, take .deb.
for ddeb in "$out"/linux-*/*.ddeb; do
  deb=${ddeb%.ddeb}.deb
  mv "$ddeb" "$deb"
  rm "$ddeb.sha256"
  (cd "$(dirname "$deb")" && sha256sum "$(basename "$deb")" >"$deb.sha256")
done
(cd "$out" && find . -name '*.deb' -o -name '*.tar.gz' -o -name '*.zip' | sort |
  xargs stat -c '%s bytes  %n')

echo "== packages (a): lintian, razaziz-doc"
# Its whole report; lintian exits 1 when it found an error, 2 when it could
# not check.
status=0
report=$(lintian --display-level '>=info' "$out"/linux-*/*.deb 2>/dev/null) || status=$?
[ "$status" -le 1 ] || fail "lintian could not check the packages"
echo "${report:-lintian: nothing to report}"
! grep -E '^(E|W): ' <<<"$report" >/dev/null || fail "lintian found errors or warnings"
cmp "$out"/linux-x86_64/razaziz-doc_*_all.deb "$out"/linux-i386/razaziz-doc_*_all.deb ||
  fail "razaziz-doc differs between the amd64 and the i386 build"

# The fields CPack leaves to cmake/debian/finish_packages.cmake and those it
# writes from cmake/packaging.cmake, in each Linux target's packages.
while read -r package field value; do
  for deb in "$out"/linux-*/"$package"_*.deb; do
    [ "$(dpkg-deb --field "$deb" "$field")" = "$value" ] ||
      fail "$(basename "$deb"): $field is '$(dpkg-deb --field "$deb" "$field")', not '$value'"
  done
done <<'FIELDS'
librazaziz1 Multi-Arch same
librazaziz-dev Multi-Arch same
librazaziz1-dbgsym Multi-Arch same
sramctl Multi-Arch foreign
razaziz-doc Multi-Arch foreign
sramctl Suggests razaziz-doc
librazaziz1 Homepage https://razaziz.example.org/
FIELDS
# No maintainer script: the trigger renews the library cache.
for deb in "$out"/linux-*/librazaziz1_*.deb; do
  control=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sort | xargs)
  [ "$control" = "./ ./control ./md5sums ./shlibs ./triggers" ] ||
    fail "$(basename "$deb") holds $control"
  [ "$(dpkg-deb --info "$deb" triggers)" = "activate-noawait ldconfig" ] ||
    fail "$(basename "$deb"): triggers $(dpkg-deb --info "$deb" triggers)"
done

echo "== packages (b): amd64 and i386 installed together (dpkg --root), find_package, pkg-config, sramctl"
system=$work/system
# The root holds none of the system's libraries the packages depend on
# (libc6, ...): dpkg's complaints about them go to its log.
dpkg_root() {
  dpkg --root="$system" --force-not-root --force-depends "$@" >>"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log" >&2; fail "dpkg $*"; }
}
mkdir -p "$system/var/lib/dpkg/info" "$system/var/lib/dpkg/updates"
touch "$system/var/lib/dpkg/status"
dpkg_root --add-architecture i386
i386_debs=("$out"/linux-i386/librazaziz1_*.deb "$out"/linux-i386/librazaziz-dev_*.deb
  "$out"/linux-i386/librazaziz1-dbgsym_*.deb)
dpkg_root --install "$out"/linux-x86_64/*.deb
dpkg_root --install "${i386_debs[@]}"
installed() { # package: its state in dpkg's database (ii installed, rc configuration left)
  dpkg-query --admindir="$system/var/lib/dpkg" -W -f '${db:Status-Abbrev}' "$1" 2>/dev/null | tr -d ' '
}
for name in librazaziz1:amd64 librazaziz1:i386 librazaziz-dev:amd64 librazaziz-dev:i386 \
  librazaziz1-dbgsym:amd64 librazaziz1-dbgsym:i386 sramctl razaziz-doc; do
  [ "$(installed "$name")" = ii ] || fail "$name is not installed beside the others"
done
dpkg_root --remove librazaziz-dev:i386 librazaziz1-dbgsym:i386 librazaziz1:i386
[ -z "$(installed librazaziz1:i386)" ] ||
  fail "librazaziz1:i386 removed is left as '$(installed librazaziz1:i386)'"
dpkg_root --install "${i386_debs[@]}"
echo "installed together: $(dpkg-query --admindir="$system/var/lib/dpkg" -W -f '${Package}:${Architecture} ' | sort)"

for target in x86_64-linux-gnu: i386-linux-gnu:-m32; do
  IFS=: read -r triplet width <<<"$target"
  toolchain=()
  [ -z "$width" ] || toolchain=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-linux-i386.cmake")
  libdir=$system/usr/lib/$triplet
  consume "find-$triplet" "$system/usr" "$libdir/cmake/razaziz" "" "${toolchain[@]}"
  # shellcheck disable=SC2086 # $width may be empty
  consume_by_pkg_config "$work/pc-$triplet" "$libdir/pkgconfig" razaziz_record $width
done
"$system/usr/bin/sramctl" --help >/dev/null

echo "== packages (c): gdb, the debug information of the -dbgsym packages"
for triplet in x86_64-linux-gnu i386-linux-gnu; do
  line=$(gdb -nx -batch -ex "set debug-file-directory $system/usr/lib/debug" \
    -ex "file $system/usr/lib/$triplet/librazaziz.so.1" -ex 'info line vem_sram_read' 2>&1)
  grep -E '^Line [0-9]+ of ".*\.cpp"' <<<"$line" || fail "gdb, $triplet: $line"
done

echo "== packages (d): man 3"
pages=$system/usr/share/man
for page in "$pages"/man3/*.3.gz; do
  name=$(basename "$page" .3.gz)
  warnings=$(MANWIDTH=80 man --warnings -M "$pages" 3 "$name" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man 3 $name: $warnings"
done
page=$(MANWIDTH=80 man --warnings -M "$pages" 3 vem_sram_read 2>&1)
grep -q '^ *vem_sram_read - ' <<<"$page" || fail "man 3 vem_sram_read shows another page"
echo "$(find "$pages/man3" -name '*.3.gz' | wc -l) pages, no warning"

echo "== packages (e): the .tar.gz, its folders, find_package"
for name in linux-x86_64 linux-i386; do
  folders=$(tar -tzf "$out/$name"/razaziz-*.tar.gz | cut -d/ -f2 | sort -u | xargs)
  [ "$folders" = "bin include lib share" ] || fail "$name .tar.gz holds: $folders"
done
tar -xzf "$out"/linux-x86_64/razaziz-*.tar.gz -C "$work"
tgz=$(echo "$work"/razaziz-*-linux-x86_64)
consume tgz "$tgz" "$tgz/lib/cmake/razaziz" ""

echo "== packages (f): the ZIP SDKs unzipped, find_package with their toolchain files, under wine"
for target in windows-i686:win32 windows-x86_64:win64; do
  IFS=: read -r name arch <<<"$target"
  unzip -q "$out/$name"/razaziz-*.zip -d "$work"
  sdk=$(echo "$work"/razaziz-*-"$name")
  consume "zip-$name" "$sdk" "$sdk/lib/cmake/razaziz" "$arch" \
    -DCMAKE_TOOLCHAIN_FILE="$sdk/lib/cmake/razaziz/toolchain-mingw.cmake"
done
echo "every package installs, links and runs"
