#!/usr/bin/env bash
# Sets up, builds and runs every test: the main configuration, the unit tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer, and the Windows
# program cross-built with MinGW-w64 and tested under Wine.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
jobs=${VELTRAKIN_JOBS:-$(nproc)}
status=0

# Each stage's wall time, printed together at the end of the run.
stages=()
stage_started=$SECONDS
stage_name="setup"
stage() {
  stages+=("$(printf '%6ds  %s' $((SECONDS - stage_started)) "$stage_name")")
  stage_name=$1
  stage_started=$SECONDS
  echo "== $1"
}

"$here/scripts/setup.sh"

stage "clang-format"
"$here/scripts/check-format.sh" || status=1

stage "main configuration: build"
cmake --preset main >/dev/null
cmake --build --preset main -j"$jobs"
stage "qmllint over every QML module (a warning fails it)"
cmake --build --preset main --target all_qmllint || status=1
stage "main configuration: tests"
ctest --preset main -j"$jobs" || status=1

stage "sanitizers: build the unit tests"
cmake --preset asan >/dev/null
# Only the unit test programs (and what they depend on) are built here.
mapfile -t units < <(ctest --preset asan -N | sed -n 's/^ *Test *#[0-9]*: //p')
cmake --build --preset asan -j"$jobs" --target "${units[@]}"
stage "sanitizers: unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ctest --preset asan -j"$jobs" || status=1

if [[ -x "$here/scripts/test-windows.sh" ]]; then
  stage "Windows program under Wine"
  "$here/scripts/test-windows.sh" || status=1
fi
stage "end"

echo "== time per stage (total ${SECONDS}s)"
printf '%s\n' "${stages[@]}"
exit $status
