#!/bin/sh
# The external browser of the end-to-end test, named by $BROWSER: opens the
# address it is given in Debian's headless Chromium with a fresh profile and
# returns once the page and its redirects have loaded (or after 90 s).
# With VELTRAKIN_BROWSER_DIR set, each run leaves there the page it ended on
# ("page-<n>.html", written last), Chromium's messages and its network log.
set -u
url="$1"
profile="$(mktemp -d "${TMPDIR:-/tmp}/veltrakin-chromium.XXXXXX")" || exit 1
trap 'rm -rf "$profile"' EXIT
dir="${VELTRAKIN_BROWSER_DIR:-}"
if [ -n "$dir" ]; then
  run="$$"
  page="$dir/page-$run.html"
  timeout 90 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" --log-net-log="$dir/netlog-$run.json" \
    --dump-dom "$url" >"$page.part" 2>"$dir/chromium-$run.log"
  status=$?
  mv "$page.part" "$page"
else
  timeout 90 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" --dump-dom "$url" >/dev/null 2>&1
  status=$?
fi
exit "$status"
