#!/usr/bin/env bash
# The Python package as a user installs it: the wheel of the release build
# (python_wheel: Debian's python3-build, no network), installed with
# python3-installer into a scratch root, and a user's test folder
# (python/user_tests, copied out of the tree) run against it with no
# conftest, no PYTHONPATH into the sources and no library paths: the
# fixtures come from the package's pytest plugin, the libraries from the
# package.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
python=/usr/bin/python3

echo "== wheel"
cmake --preset release >/dev/null
cmake --build --preset release --target python_wheel -- --quiet ||
  { cat build-release/python/wheel.log >&2; exit 1; }
wheel=$(echo build-release/python/dist/razaziz-*-py3-none-linux_x86_64.whl)
echo "built $(basename "$wheel"), $(stat -c %s "$wheel") bytes"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
$python -m installer --destdir "$work/root" "$wheel"
site=$(dirname "$(find "$work/root" -path '*-packages/razaziz/__init__.py')")
cp -r python/user_tests "$work/tests"
cd "$work/tests"
env -u RAZAZIZ_LIBRARY -u RB24SIM_LIBRARY -u RAZAZIZ_DEVICE -u RB24SIM_IMAGE \
  PYTHONPATH="$(dirname "$site")" $python -B -m pytest -q -p no:cacheprovider .
