#!/usr/bin/env bash
# The Windows window's benchmark under Wine: cross-builds it, writes a demo
# queue of 1,000 jobs (the Linux sorvane-demo) as drive P: of a fresh Wine
# prefix on a virtual display, then times the window's scan against the
# headless one and sorvane-list.exe, and the grid's repaint page by page;
# then sorvane-list.exe through the latency rig (1 ms per request, drive R:)
# with its default readers against one reader (needs /dev/fuse and root;
# skipped without).
# The build folders are build-windows-bench/ and build/ unless
# BUILD_DIR_WINDOWS and BUILD_DIR say otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
buildWindows="${BUILD_DIR_WINDOWS:-build-windows-bench}"
jobs="${JOBS:-1000}"

scripts/install-windows-deps.sh --test
. scripts/lib.sh
configure_mingw "$buildWindows" x86_64 -DSORVANE_WITH_TESTS=OFF -DSORVANE_WITH_BENCH=ON
cmake --build "$buildWindows" -j2 --target bench_win32_window sorvane-list
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_WITH_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target sorvane-demo
rig=0
cmake --build "$build" -j2 --target latency_fs >/dev/null 2>&1 && [ -e /dev/fuse ] && rig=1

work="$(mktemp -d "${TMPDIR:-/tmp}/sorvane-bench-windows-XXXXXX")"
cleanup() {
  WINEPREFIX="$work/prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
  [ -n "${fuse:-}" ] && kill "$fuse" 2>/dev/null && wait "$fuse" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
"$build/sorvane-demo" "$work/drive" --jobs "$jobs" >/dev/null

start_xvfb 1280x1024x24
new_wine_prefix "$work/prefix"
ln -sfn "$work/drive" "$WINEPREFIX/dosdevices/p:"

wine=/usr/lib/wine/wine64
"$wine" "$buildWindows/sorvane-list.exe" 'P:\Mercury\Queue' >/dev/null  # warm
best=""
for _ in 1 2 3; do
  start=$(date +%s.%N)
  "$wine" "$buildWindows/sorvane-list.exe" 'P:\Mercury\Queue' >/dev/null
  t=$(echo "$(date +%s.%N) - $start" | bc)
  if [ -z "$best" ] || [ "$(echo "$t < $best" | bc)" -eq 1 ]; then best=$t; fi
done
echo "sorvane-list.exe as a process (best of 3, Wine start included): ${best} s"
"$wine" "$buildWindows/bench/bench_win32_window.exe" --reps 3

# Through the rig: every request of the Wine process answered 1 ms late.
[ "$rig" -eq 1 ] || { echo "no latency rig (libfuse3, /dev/fuse): share timing skipped"; exit 0; }
mkdir -p "$work/share"
"$build/bench/latency_fs" "$work/drive" "$work/share" --delay-us 1000 -f &
fuse=$!
for _ in $(seq 1 100); do mountpoint -q "$work/share" && break; sleep 0.1; done
ln -sfn "$work/share" "$WINEPREFIX/dosdevices/r:"
timed() {  # timed READERS: seconds of one sorvane-list.exe run over R:
  local start
  start=$(date +%s.%N)
  if [ "$1" = default ]; then
    "$wine" "$buildWindows/sorvane-list.exe" 'R:\Mercury\Queue' >/dev/null
  else
    SORVANE_SCAN_READERS="$1" "$wine" "$buildWindows/sorvane-list.exe" 'R:\Mercury\Queue' >/dev/null
  fi
  echo "$(date +%s.%N) - $start" | bc
}
one=$(timed 1)
many=$(timed default)
echo "sorvane-list.exe through the rig at 1 ms, $jobs jobs: one reader ${one} s," \
  "default readers ${many} s, $(echo "scale=2; $one / $many" | bc)x faster (target >= 4x)"
