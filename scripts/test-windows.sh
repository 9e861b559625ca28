#!/usr/bin/env bash
# Cross-builds the Windows program with MinGW-w64 into build/windows and runs
# its tests under Wine with Xvfb. The Wine prefixes (one per DPI) live under
# build/windows/wine and are made on the first run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

jobs=${VELTRAKIN_JOBS:-3}

cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"
# One program at a time: parallel starts under one wineserver now and then
# fail to create the process at all.
ctest --preset windows -j1
