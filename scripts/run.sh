#!/usr/bin/env bash
# Sets up, builds and runs the program against the local crew back end with
# its demo data. Extra arguments go to the program (for example --minimized).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
"$here/scripts/setup.sh"

jobs=${VELTRAKIN_JOBS:-$(nproc)}
cmake --preset main >/dev/null
cmake --build --preset main -j"$jobs"

backend=build/main/bin/veltrakin-local-backend
seed=tools/local-backend/seed/demo.json
if [[ -x "$backend" ]]; then
  state=$(mktemp -d)
  coproc BACKEND { exec "$backend" --seed "$seed" --data "$state" --auth-port 0 --firestore-port 0 \
    --functions-port 0 --pages-port 0 2>"$state/backend.log"; }
  trap 'kill "$BACKEND_PID" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
  read -r -u "${BACKEND[0]}" addresses
  field() { sed -E "s/.*\"$1\":\"([^\"]*)\".*/\1/" <<<"$addresses"; }
  export FIREBASE_AUTH_EMULATOR_HOST=$(field auth)
  export FIRESTORE_EMULATOR_HOST=$(field firestore)
  export FUNCTIONS_EMULATOR_HOST=$(field functions)
  export VELTRAKIN_PAGES_HOST=$(field pages)
  echo "local back end: $addresses"
fi

# Without a display, show the window on a virtual screen.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  xvfb-run -a -s "-screen 0 1920x1200x24" build/main/bundle/Veltrakin "$@"
  exit
fi
build/main/bundle/Veltrakin "$@"
