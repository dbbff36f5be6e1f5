#!/usr/bin/env bash
# Takes docs/screenshot-windows.png: cross-builds sorvane.exe, writes a demo
# drive tree with the Linux sorvane-demo, maps it as drive P: in a fresh Wine
# prefix, opens the window under Xvfb and saves it after its first scan.
# --dpi N shows it at N dots per inch (Wine's LogPixels) instead of 96, into
# docs/screenshot-windows-<N>dpi.png.
# The build folders are build-windows/ and build/ unless BUILD_DIR_WINDOWS
# and BUILD_DIR say otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
dpi=96
if [ "${1:-}" = --dpi ]; then
  dpi="${2:?--dpi needs a number}"
fi
out="$PWD/docs/screenshot-windows.png"
[ "$dpi" -ne 96 ] && out="$PWD/docs/screenshot-windows-${dpi}dpi.png"
build="${BUILD_DIR:-build}"
buildWindows="${BUILD_DIR_WINDOWS:-build-windows}"

scripts/install-windows-deps.sh --test
. scripts/lib.sh
install_missing xvfb xauth imagemagick xdotool
BUILD_DIR="$buildWindows" scripts/build-windows.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target sorvane-demo

work="$(mktemp -d "${TMPDIR:-/tmp}/sorvane-shot-windows-XXXXXX")"
cleanup() {
  WINEPREFIX="$work/prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$build/sorvane-demo" "$work/drive" --jobs 60 >/dev/null

# Xvfb first: Wine's desktop process keeps the display it started with.
# The screen grows with the DPI, as a real one of that density would.
start_xvfb "$((1024 * dpi / 96))x$((768 * dpi / 96))x24"
new_wine_prefix "$work/prefix"
ln -sfn "$work/drive" "$WINEPREFIX/dosdevices/p:"
if [ "$dpi" -ne 96 ]; then
  # Both places Wine reads its DPI from; a new server then starts with it.
  for key in 'HKCU\Control Panel\Desktop' \
             'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    /usr/lib/wine/wine64 reg add "$key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  done
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  /usr/lib/wine/wineserver -w 2>/dev/null || true
  /usr/lib/wine/wineserver -p 2>/dev/null || true
fi

/usr/lib/wine/wine64 "$buildWindows/sorvane.exe" >/dev/null 2>&1 &
# The first window can take seconds to map: poll for it.
window=""
for _ in $(seq 1 120); do
  window="$(xdotool search --name '^Sorvane$' 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] && break
  sleep 0.5
done
[ -n "$window" ] || { echo "the window did not appear" >&2; exit 1; }
# The first scan and its last repaint; a fresh prefix is slow at first.
sleep 10
mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
test -s "$out"
echo "wrote $out"
