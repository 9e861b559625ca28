#!/usr/bin/env bash
# Sets up, builds and runs the program against the local crew back end with
# its demo data. Extra arguments go to the program (for example --minimized).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
"$here/scripts/setup.sh"

jobs=${VELTRAKIN_JOBS:-$(nproc)}
cmake --preset main >/dev/null
# Only the program folder and the local back end; the test command builds the rest.
cmake --build --preset main -j"$jobs" --target veltrakin_program_folder veltrakin-local-backend

backend=build/main/bin/veltrakin-local-backend
seed=tools/local-backend/seed/demo.json
if [[ -x "$backend" ]]; then
  state=$(mktemp -d)
  coproc BACKEND { exec "$backend" --seed "$seed" --data "$state" --auth-port 0 --firestore-port 0 \
    --functions-port 0 --pages-port 0 2>"$state/backend.log"; }
  trap 'kill "$BACKEND_PID" 2>/dev/null || true; wait 2>/dev/null || true' EXIT
  read -r -u "${BACKEND[0]}" addresses
  # One field of the back end's JSON line; a missing one ends the script.
  field() {
    python3 -c 'import json, sys; print(json.loads(sys.argv[1])[sys.argv[2]])' "$addresses" "$1"
  }
  auth=$(field auth)
  firestore=$(field firestore)
  functions=$(field functions)
  pages=$(field pages)
  export FIREBASE_AUTH_EMULATOR_HOST=$auth FIRESTORE_EMULATOR_HOST=$firestore \
    FUNCTIONS_EMULATOR_HOST=$functions VELTRAKIN_PAGES_HOST=$pages
  echo "local back end: $addresses"
fi

# Without a display, show the window on a virtual screen.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  xvfb-run -a -s "-screen 0 1920x1200x24" build/main/bundle/Veltrakin "$@"
  exit
fi
build/main/bundle/Veltrakin "$@"
