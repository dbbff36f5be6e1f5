#!/usr/bin/env bash
# Builds the Windows programs and the core tests with mingw-w64 (64-bit into
# build-windows/, the 32-bit programs into build-windows-i686/; RE2 for each
# is built first when missing, see scripts/build-re2-mingw.sh) and runs the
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
i686="${BUILD_DIR_I686:-build-windows-i686}"
. scripts/lib.sh
linux_abs="$(cd "$linux" && pwd)"
configure_mingw "$build" x86_64 -DSORVANE_WITH_BENCH=OFF -DSORVANE_LINUX_BUILD="$linux_abs"
configure_mingw "$i686" i686 -DSORVANE_WITH_BENCH=OFF -DSORVANE_LINUX_BUILD="$linux_abs"
BUILD_DIR="$build" BUILD_DIR_I686="$i686" scripts/build-windows.sh --i686 all
# The 32-bit run repeats what differs with the pointer size and the 32-bit
# Wine: the platform, mail text, journal, queue, scan, grid and form layers, the listing's parity and
# the window, and the batch layer for its own 32-bit build of RE2. The
# end-to-end and stress runs are the same code and are left to the 64-bit
# run, which keeps CI short.
i686_tests=(platform_tests mailtext_tests journal_tests queue_tests scan_tests batch_tests grid_tests form_tests win32_tests)
cmake --build "$i686" -j2 --target "${i686_tests[@]}" sorvane-demo
i686_run="^($(IFS='|'; echo "${i686_tests[*]}")|sorvane_list_parity|windows_resources|no_thread_exit_destructors)\$"

# The window's tests make real windows: Wine needs a display, and keeps the
# one its prefix was made with, so it is there before the first Wine start.
if [ -z "${DISPLAY:-}" ]; then
  start_xvfb 1280x1024x24
  trap 'kill "$xvfb" 2>/dev/null || true' EXIT
fi

status=0
run_tests() {  # run_tests FOLDER [CTEST_ARGS...]
  local dir="$1"
  shift
  (cd "$dir" && ctest --output-on-failure -j2 "$@") || status=1
  # The counts of every GoogleTest binary that ran under Wine.
  grep -E '^[0-9]+/[0-9]+ Test: |\[  PASSED  \]|\[  FAILED  \].*tests?, listed' \
    "$dir/Testing/Temporary/LastTest.log" | grep -B1 -E 'PASSED|FAILED' | grep -v '^--' || true
}
echo "== 64-bit ($build)"
run_tests "$build"
echo "== 32-bit ($i686, $(/usr/lib/wine/wine --version 2>/dev/null || echo wine) 32-bit)"
i686_start=$SECONDS
run_tests "$i686" -R "$i686_run"
echo "test-windows: $((SECONDS - start)) s, of which the 32-bit tests $((SECONDS - i686_start)) s"
exit "$status"
