#!/usr/bin/env bash
# The program's first window, its first content and its idle memory beside
# a bare Qt Quick window. Starts them in turn N times under one Xvfb, with
# one fresh home folder for all runs (signed out, no back end): the empty
# bare window (its map only), the bare window holding a screen of the
# program's kind (its map and its first content), and the program; prints
# each run, the medians, the blank time (content minus map) and the ratios
# (program / like-screen bare window, and program / empty bare window).
#
#   benchmarks/startup/measure-first-window.sh [N] [idle seconds]
#
# Needs a build: cmake --build --preset main --target startup_benchmark
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${VELTRAKIN_BUILD_DIR:-$here/build/main}
runs=${1:-7}
idle=${2:-5}
probe=$build/benchmarks/first_window_probe
bare=$build/benchmarks/bare_quick_window
program=$build/bundle/Veltrakin
for tool in "$probe" "$bare" "$program"; do
  if [[ ! -x "$tool" ]]; then
    echo "missing $tool: cmake --build --preset main --target startup_benchmark" >&2
    exit 2
  fi
done
if (( runs < 1 )); then
  echo "N must be at least 1" >&2
  exit 2
fi

work=$(mktemp -d)
xvfb_pid=
bus_pid=
cleanup() {
  if [[ -n "$bus_pid" ]]; then
    kill "$bus_pid" 2>/dev/null || true
  fi
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# A private screen: Xvfb picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$work/display" \
  </dev/null >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 300); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 2; }
  sleep 0.1
done
[[ -s $work/display ]] || { echo "Xvfb gave no display" >&2; exit 2; }
display=:$(head -n1 "$work/display")

mkdir -p -m 0700 "$work/home"
# One private session bus for all runs, as on a desktop; without it each
# program would start its own through D-Bus autolaunch.
bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1)
bus_address=$(sed -n 1p <<<"$bus")
bus_pid=$(sed -n 2p <<<"$bus")
# The same clean environment for both: signed out, no back end, no
# emulator or update settings from the caller's shell.
# Probe options first, then "--" and the program.
run() {
  env -i PATH="$PATH" HOME="$work/home" XDG_RUNTIME_DIR="$work/home" DISPLAY="$display" \
    DBUS_SESSION_BUS_ADDRESS="$bus_address" QT_QPA_PLATFORM=xcb LANG=C.UTF-8 \
    "$probe" --title Veltrakin --idle-ms $((idle * 1000)) "$@" 2>>"$work/programs.log" ||
    { echo "no measurement; the programs' output:" >&2; tail -n 20 "$work/programs.log" >&2; exit 1; }
}

# One unmeasured start of each fills the caches on disk (fontconfig, QML).
run -- "$bare" --like-screen >/dev/null
(cd "$build/bundle" && run -- "$program") >/dev/null

# Three kinds in turn: the empty bare window (its map only), the bare
# window holding a screen like the program's first, and the program.
: >"$work/results"
for i in $(seq "$runs"); do
  line=$(run --map-only -- "$bare")
  echo "bare    $i $line"
  echo "bare $line" >>"$work/results"
  line=$(run -- "$bare" --like-screen)
  echo "like    $i $line"
  echo "like $line" >>"$work/results"
  line=$(cd "$build/bundle" && run -- "$program")
  echo "program $i $line"
  echo "program $line" >>"$work/results"
done

python3 - "$work/results" <<'PY'
import statistics
import sys

runs = {}
for line in open(sys.argv[1]):
    kind, *fields = line.split()
    values = dict(field.split("=") for field in fields)
    runs.setdefault(kind, []).append({k: float(v) for k, v in values.items()})

def median(kind, key):
    return statistics.median(run[key] for run in runs[kind])

print()
print(f"{'median of ' + str(len(runs['bare'])):>14} {'window ms':>10} {'content ms':>11} "
      f"{'blank ms':>9} {'RSS MiB':>9} {'anon MiB':>9} {'file MiB':>9} {'threads':>8}")
for kind in ("bare", "like", "program"):
    content = "" if kind == "bare" else f"{median(kind, 'content_ms'):11.1f}"
    blank = "" if kind == "bare" else f"{median(kind, 'blank_ms'):9.1f}"
    print(f"{kind:>14} {median(kind, 'window_ms'):10.1f} {content:>11} {blank:>9} "
          f"{median(kind, 'rss_kib') / 1024:9.1f} {median(kind, 'anon_kib') / 1024:9.1f} "
          f"{median(kind, 'file_kib') / 1024:9.1f} {median(kind, 'threads'):8.0f}")

def ratio(key, floor):
    return median('program', key) / median(floor, key)

print(f"time to content: {ratio('content_ms', 'like'):.2f}x the like-screen bare window "
      f"(aim 1.15x)")
print(f"blank time: {median('program', 'blank_ms'):.1f} ms against the like-screen bare "
      f"window's {median('like', 'blank_ms'):.1f} ms (aim: no longer)")
print(f"first window (MapNotify): {ratio('window_ms', 'like'):.2f}x the like-screen bare window, "
      f"{ratio('window_ms', 'bare'):.2f}x the empty bare window")
print(f"resident memory: {ratio('rss_kib', 'like'):.2f}x the like-screen bare window "
      f"(aim 1.25x), {ratio('rss_kib', 'bare'):.2f}x the empty bare window")
PY
