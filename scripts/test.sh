#!/usr/bin/env bash
# Sets up, builds and runs every test: the main configuration, the unit tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, and the Windows
# program cross-built with MinGW-w64 and tested under Wine.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
"$here/scripts/setup.sh"

jobs=${VELTRAKIN_JOBS:-$(nproc)}
status=0

echo "== clang-format"
"$here/scripts/check-format.sh" || status=1

echo "== main configuration"
cmake --preset main >/dev/null
cmake --build --preset main -j"$jobs"
echo "== qmllint over every QML module (a warning fails it)"
cmake --build --preset main --target all_qmllint || status=1
ctest --preset main -j"$jobs" || status=1

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
# Only the unit test programs (and what they depend on) are built here.
mapfile -t units < <(ctest --preset asan -N | sed -n 's/^ *Test *#[0-9]*: //p')
cmake --build --preset asan -j"$jobs" --target "${units[@]}"
ctest --preset asan -j"$jobs" || status=1

if [[ -x "$here/scripts/test-windows.sh" ]]; then
  echo "== Windows program under Wine"
  "$here/scripts/test-windows.sh" || status=1
fi

exit $status
