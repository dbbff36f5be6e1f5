#!/bin/sh
# The window read from outside by an AT-SPI client (atspi_client.py), as a
# screen reader reads it: the real sorvane on its own X server and its own
# session and accessibility buses, over a demo queue whose grid sorvane-list
# prints for comparison. A missing tool fails the test: install-deps.sh
# installs them all.
#
# usage: atspi_test.sh SORVANE SORVANE_DEMO SORVANE_LIST [--tree]
#        atspi_test.sh --inside SORVANE EXPECTED [--tree]   (on the session bus)
set -eu

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

client="$(dirname "$0")/atspi_client.py"
launcher=/usr/libexec/at-spi-bus-launcher

# ---- On the private session bus: the accessibility bus, the window, the client.
if [ "${1:-}" = "--inside" ]; then
  sorvane=$2 expected=$3
  shift 3
  "$launcher" --launch-immediately &
  bus=$!
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1 QT_QPA_PLATFORM=xcb "$sorvane" &
  window=$!
  status=0
  /usr/bin/python3 "$client" "$expected" "$@" || status=$?
  kill "$window" "$bus" 2>/dev/null || true
  wait "$window" 2>/dev/null || true
  exit "$status"
fi

[ $# -ge 3 ] || fail "usage: $0 SORVANE SORVANE_DEMO SORVANE_LIST [--tree]"
sorvane=$1 demo=$2 list=$3
shift 3
for tool in Xvfb dbus-run-session xdotool; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing (scripts/install-deps.sh)"
done
[ -x "$launcher" ] || fail "$launcher is missing (at-spi2-core)"
/usr/bin/python3 -c 'import pyatspi' 2>/dev/null || fail "pyatspi is missing (python3-pyatspi)"

tmp=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT INT TERM

# Everything the window reads and writes stays in the test's folder.
export SORVANE_DRIVE_P="$tmp/drive" XDG_STATE_HOME="$tmp/state" XDG_CONFIG_HOME="$tmp/config"
export XDG_RUNTIME_DIR="$tmp/run" HOME="$tmp/home"
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" && chmod 700 "$XDG_RUNTIME_DIR"
"$demo" "$tmp/drive" --jobs 12 >/dev/null || fail "sorvane-demo failed"
"$list" >"$tmp/expected" || fail "sorvane-list failed"

# A display of its own: Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
tries=0
while [ ! -s "$tmp/display" ]; do
  tries=$((tries + 1))
  [ $tries -le 100 ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
  sleep 0.1
done
export DISPLAY=":$(cat "$tmp/display")"

status=0
timeout 60 dbus-run-session -- "$0" --inside "$sorvane" "$tmp/expected" "$@" || status=$?
[ $status -ne 124 ] || echo "FAIL: timed out" >&2
exit $status
