#!/usr/bin/env bash
# Reader threads under Wine, as an administrator meets them: the real
# sorvane.exe started again and again over a queue of 1,000 jobs with its
# default readers, each start closed once its first scan has run; none may
# fault or hang (a thread-local object destroyed at reader exit once
# corrupted the heap now and then). Then sorvane-list.exe with its default
# readers must print exactly what it prints reading on its own thread.
# stress.sh WINE BUILD DRIVES SORVANE_DEMO
# Runs inside the test run's Wine prefix (WINEPREFIX) on its display.
# STRESS_STARTS sets the number of starts (default 25).
set -euo pipefail
wine="$1" build="$2" drives="$3" demo="$4"
starts="${STRESS_STARTS:-25}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "stress: $*" >&2; exit 1; }
unset SORVANE_SCAN_READERS

# shellcheck source=window_lib.sh
. "$(dirname "$0")/window_lib.sh"
ended() { ! kill -0 "$1" 2>/dev/null; }

rm -rf "${drives:?}/p/"*
"$demo" "$drives/p" --jobs 1000 >/dev/null
# A fault must end the process, not wait for someone to close a dialog.
"$wine" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
  >/dev/null 2>&1

"$wine" "$build/sorvane-list.exe" 'P:\Mercury\Queue' >"$work/default.txt"
SORVANE_SCAN_READERS=1 "$wine" "$build/sorvane-list.exe" 'P:\Mercury\Queue' >"$work/one.txt"
[ "$(grep -c . "$work/one.txt")" -gt 1000 ] || fail "sorvane-list.exe listed too little"
cmp -s "$work/default.txt" "$work/one.txt" ||
  fail "sorvane-list.exe with its default readers differs from one reader: $(diff "$work/one.txt" "$work/default.txt" | head -5)"

for i in $(seq 1 "$starts"); do
  "$wine" "$build/sorvane.exe" >"$work/window.txt" 2>&1 &
  pid=$!
  wait_for 60 one_window || fail "start $i: the window did not appear"
  sleep 1  # its first scan
  close_sorvane "$wine"
  wait_for 30 ended "$pid" || fail "start $i: still running 30 s after its close"
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || fail "start $i: exit status $status: $(head -c 2000 "$work/window.txt")"
  ! grep -qiE 'unhandled|page fault|exception' "$work/window.txt" ||
    fail "start $i: $(head -c 2000 "$work/window.txt")"
  wait_for 10 no_window || fail "start $i: a window is left"
done
echo "stress: $starts starts without a fault; sorvane-list.exe the same with every reader count"
