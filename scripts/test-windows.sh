#!/usr/bin/env bash
# Cross-builds the Windows program with MinGW-w64 into build/windows and runs
# its tests under Wine with Xvfb. The Wine prefixes (one per DPI) live under
# build/windows/wine and are made on the first run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

jobs=${VELTRAKIN_JOBS:-3}
build=build/windows

cmake -S host/windows -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs"
ctest --test-dir "$build" --output-on-failure -j"$jobs"
