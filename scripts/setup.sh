#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine.
# Idempotent: when every package is present it only checks and returns.
set -euo pipefail

DEB_PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config clang-format git ca-certificates curl
  # Qt 6.4 and the QML modules the views import
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  libqt6svg6 qt6-qpa-plugins libgl-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
  qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtqml-workerscript
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtquick-shapes qml6-module-qttest
  qml6-module-qtquick-dialogs
  # Qt's own translations (the standard "Close" label in the active language)
  qt6-translations-l10n
  # libraries
  nlohmann-json3-dev libssl-dev libzip-dev libcpp-httplib-dev libicu-dev
  libgrpc++-dev libprotobuf-dev protobuf-compiler protobuf-compiler-grpc
  qtkeychain-qt6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # fonts
  fonts-jetbrains-mono
  python3-fonttools  # the build makes Orbitron's 700 and 900 faces from its variable font
  python3-brotli     # lets fontTools read the variable font's WOFF2
  # the update benchmark runs unzip beside the stager
  unzip
  # test services
  dbus dbus-x11 gnome-keyring xvfb xauth xdg-utils
  x11-utils    # real-screen tests: xwininfo finds the program's window
  imagemagick  # real-screen tests: import grabs the X server's pixels
  xdotool      # real-screen tests: clicks and keys through the X server
  openbox      # real-screen tests: a window manager that moves the focus as a desktop does
  trayer       # real-screen tests and the resting benchmark: an XEmbed system tray
  desktop-file-utils  # desktop-file-validate checks the autostart entry
  libglib2.0-bin      # gio launch starts the autostart entry as a desktop would
  dunst               # end-to-end test: a real notification server on the private bus, read back with dunstctl
  libxcb1-dev         # program test: sends the window manager's close request to the main window
  chromium
  # Windows cross build and its test run
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64
  googletest zlib1g-dev
  # npm for the protocol files and fonts
  nodejs npm
)

missing=()
for p in "${DEB_PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# node and npm may come from outside Debian on some machines: keep those.
if command -v node >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then
  filtered=()
  for p in "${missing[@]}"; do
    [[ "$p" == nodejs || "$p" == npm ]] || filtered+=("$p")
  done
  missing=("${filtered[@]}")
fi

if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO=sudo
  echo "setup: installing ${#missing[@]} Debian packages: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm packages (protocol files, fonts) live under third_party/npm, never
# committed; their versions are pinned by the committed lockfile and installed
# exactly as it says.
here=$(cd "$(dirname "$0")/.." && pwd)
npm_dir="$here/third_party/npm"
if ! cmp -s "$here/scripts/npm-package.json" "$npm_dir/package.json" 2>/dev/null \
   || ! cmp -s "$here/scripts/npm-package-lock.json" "$npm_dir/package-lock.json" 2>/dev/null \
   || [[ ! -d "$npm_dir/node_modules" ]]; then
  mkdir -p "$npm_dir"
  cp "$here/scripts/npm-package.json" "$npm_dir/package.json"
  cp "$here/scripts/npm-package-lock.json" "$npm_dir/package-lock.json"
  (cd "$npm_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi
echo "setup: ready"
