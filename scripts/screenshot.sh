#!/usr/bin/env bash
# Takes a picture of the Qt window once its first scan is painted.
#   scripts/screenshot.sh               builds sorvane and sorvane-demo, shows
#                                       a demo queue, writes docs/screenshot.png
#   scripts/screenshot.sh PROGRAM OUT   runs PROGRAM as it is (its queue comes
#                                       from the environment), writes OUT
# The window runs on a virtual display of its own, with a fresh runtime
# folder that keeps it apart from any Sorvane already running; the picture
# is taken from outside, with ImageMagick, once the window's content holds
# still. The build folder is build/ unless BUILD_DIR says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "screenshot: $*" >&2
  exit 1
}

case $# in
  0) program="" out="$PWD/docs/screenshot.png" ;;
  2) program="$1" out="$2" ;;
  *) fail "usage: scripts/screenshot.sh [PROGRAM OUT]" ;;
esac

. scripts/lib.sh
install_missing xvfb xauth imagemagick xdotool

work="$(mktemp -d "${TMPDIR:-/tmp}/sorvane-shot-XXXXXX")"
cleanup() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

if [ -z "$program" ]; then
  build="${BUILD_DIR:-build}"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j2 --target sorvane sorvane-demo
  "$build/sorvane-demo" "$work/drive" --jobs 60 >/dev/null
  program="$build/sorvane"
  export SORVANE_DRIVE_P="$work/drive"
fi

mkdir -p "$(dirname "$out")" "$work/runtime"
chmod 700 "$work/runtime"
rm -f "$out"
start_xvfb 1280x1024x24
XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$program" >"$work/log" 2>&1 &
app=$!

# The window maps once start-up has checked for another instance; the title
# is the program's own from then on.
window=""
for _ in $(seq 1 300); do
  kill -0 "$app" 2>/dev/null || fail "$program ended before its window showed: $(cat "$work/log")"
  window="$(xdotool search --onlyvisible --name '^Sorvane$' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  sleep 0.2
done
[ -n "$window" ] || fail "no window of $program appeared within 60 s"

# The first scan runs right after the window shows. Painted means: more than
# one colour, and three captures in a row alike.
same=0
for _ in $(seq 1 150); do
  import -window "$window" "ppm:$work/now.ppm" 2>/dev/null || fail "cannot capture the window"
  if [ "$(identify -format '%k' "$work/now.ppm")" -gt 1 ] && [ -f "$work/last.ppm" ] &&
    cmp -s "$work/now.ppm" "$work/last.ppm"; then
    same=$((same + 1))
  else
    same=0
  fi
  [ "$same" -ge 2 ] && break
  mv "$work/now.ppm" "$work/last.ppm"
  sleep 0.2
done
[ "$same" -ge 2 ] || fail "the window did not settle within 30 s"

import -window "$window" -strip "png:$out"
test -s "$out" || fail "cannot write $out"
echo "wrote $out"
