#!/usr/bin/env bash
# Builds the Windows programs and the core tests with mingw-w64 (64-bit into
# build-windows/, the 32-bit programs into build-windows-i686/) and runs the
# tests under Wine, with the parity test of sorvane-list.exe against the
# Linux sorvane-list. Installs what is missing. The Linux tools come from
# build/ (or LINUX_BUILD_DIR), built there when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
start=$SECONDS
scripts/install-windows-deps.sh --test

linux="${LINUX_BUILD_DIR:-build}"
if [ ! -x "$linux/sorvane-list" ] || [ ! -x "$linux/sorvane-queue" ] ||
   [ ! -x "$linux/sorvane-demo" ]; then
  cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$linux" -j2 --target sorvane-list sorvane-queue sorvane-demo
fi

build="${BUILD_DIR:-build-windows}"
. scripts/lib.sh
configure_mingw "$build" x86_64 -DSORVANE_WITH_BENCH=OFF -DSORVANE_LINUX_BUILD="$(cd "$linux" && pwd)"
BUILD_DIR="$build" scripts/build-windows.sh --i686 all

# The window's tests make real windows: Wine needs a display, and keeps the
# one its prefix was made with, so it is there before the first Wine start.
if [ -z "${DISPLAY:-}" ]; then
  start_xvfb 1280x1024x24
  trap 'kill "$xvfb" 2>/dev/null || true' EXIT
fi

status=0
# The 32-bit programs, which no test runs yet, are checked for thread-local
# destructors too.
i686="${BUILD_DIR_I686:-build-windows-i686}"
tests/windows/no_thread_exit_destructors.sh i686-w64-mingw32-nm \
  "$i686/sorvane.exe" "$i686/sorvane-list.exe" "$i686/sorvane-queue.exe" || status=1

cd "$build"
ctest --output-on-failure -j2 || status=$?
# The counts of every GoogleTest binary that ran under Wine.
grep -E '^[0-9]+/[0-9]+ Test: |\[  PASSED  \]|\[  FAILED  \].*tests?, listed' \
  Testing/Temporary/LastTest.log | grep -B1 -E 'PASSED|FAILED' | grep -v '^--' || true
echo "test-windows: $((SECONDS - start)) s"
exit "$status"
