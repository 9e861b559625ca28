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

echo "== main configuration"
cmake -S . -B build/main -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/main -j"$jobs"
ctest --test-dir build/main --output-on-failure -j"$jobs" || status=1

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELTRAKIN_SANITIZE=ON \
  -DVELTRAKIN_UNIT_TESTS_ONLY=ON >/dev/null
# Only the unit test programs (and what they depend on) are built here.
mapfile -t units < <(ctest --test-dir build/asan -N -L unit | sed -n 's/^ *Test *#[0-9]*: //p')
cmake --build build/asan -j"$jobs" --target "${units[@]}"
ctest --test-dir build/asan --output-on-failure -j"$jobs" -L unit || status=1

if [[ -x "$here/scripts/test-windows.sh" ]]; then
  echo "== Windows program under Wine"
  "$here/scripts/test-windows.sh" || status=1
fi

exit $status
