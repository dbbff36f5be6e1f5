#!/usr/bin/env bash
# Takes docs/screenshot.png: builds the window and the demo generator if
# needed, writes a demo drive tree, opens the window on it under Xvfb and
# saves the window after its first scan.
# The build folder is build/ unless BUILD_DIR says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
out="$PWD/docs/screenshot.png"

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target sorvane sorvane-demo

drive="$(mktemp -d "${TMPDIR:-/tmp}/sorvane-shot-XXXXXX")"
trap 'rm -rf "$drive"' EXIT
"$build/sorvane-demo" "$drive" --jobs 60 >/dev/null

mkdir -p "$(dirname "$out")"
rm -f "$out"
# The window saves itself and ends once the first scan is painted; a fresh
# runtime folder keeps it apart from any Sorvane already running.
SORVANE_DRIVE_P="$drive" SORVANE_SCREENSHOT="$out" XDG_RUNTIME_DIR="$drive" \
  QT_QPA_PLATFORM=xcb timeout 60 \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$build/sorvane"
test -s "$out"
echo "wrote $out"
