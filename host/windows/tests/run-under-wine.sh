#!/usr/bin/env bash
# Runs a Windows program under Wine for the tests:
#   run-under-wine.sh <prefix folder> <dpi> <program> [arguments...]
# The prefix is made on first use (headless, with the given DPI); the program
# gets a private Xvfb screen large enough for the scaled main window. Wine's
# server and the screen are stopped when the program ends.
set -euo pipefail
prefix=$1
dpi=$2
shift 2

export WINEPREFIX=$prefix
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine looks for wine32 when it starts; that note is noise here.
wine_quiet() { "$@" 2> >(grep -v -e 'wine32' -e 'multiarch' -e 'dpkg --add-architecture' \
                                 -e 'apt-get install' >&2); }

work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# A private screen: Xvfb picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 2560x1600x24 -nolisten tcp 3>"$work/display" \
  </dev/null >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 300); do
  [[ -s $work/display ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { echo "run-under-wine: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[[ -s $work/display ]] || { echo "run-under-wine: Xvfb gave no display" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# The prefix, made once per DPI. The DPI is read when the Wine server starts,
# so it is written before any test runs in the prefix. There is no window
# manager on the private screen: Wine's windows are left unmanaged, which
# spares the waits for a window manager that never answers.
mkdir -p "$(dirname "$prefix")"
stamp=.veltrakin-prefix-2
(
  flock 9
  if [[ ! -f $prefix/$stamp ]]; then
    rm -rf "$prefix"
    wine_quiet wineboot -i >/dev/null
    wine_quiet wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
      /d "$dpi" /f >/dev/null
    wine_quiet wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ \
      /d N /f >/dev/null
    wineserver -w
    touch "$prefix/$stamp"
  fi
) 9>"$prefix.lock"

# Start the server ourselves, detached from the caller's output.
wineserver -p </dev/null >/dev/null 2>&1
status=0
wine_quiet wine "$@" || status=$?
exit $status
