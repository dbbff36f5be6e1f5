#!/usr/bin/env bash
# The Wine prefix of a Windows test run.
# wine_prefix.sh start WINE PREFIX DRIVES: makes PREFIX when missing, points
#   its scratch drives (SORVANE_SCRATCH_DRIVES of wine.env) at fresh folders under DRIVES, and keeps
#   the Wine server running for the whole run (later starts are fast).
# wine_prefix.sh stop WINE PREFIX DRIVES: ends the server, removes DRIVES.
set -euo pipefail
action="$1" wine="$2" prefix="$3" drives="$4"
# shellcheck source=../../scripts/lib.sh
. "$(dirname "$0")/../../scripts/lib.sh"
wine_env "$prefix"
server="$(dirname "$(readlink -f "$wine")")/wineserver"
[ -x "$server" ] || server="$(command -v wineserver)"

# What Wine said while the prefix was made, shown when it fails.
log="$prefix.log"
# boot ARGS...: wineboot ARGS; once more after ending the prefix's server
# when it fails (a server still ending from an earlier run refuses it).
boot() {
  "$wine" wineboot "$@" </dev/null >>"$log" 2>&1 && return 0
  echo "wineboot $* failed; once more" >>"$log"
  "$server" -k 2>/dev/null || true
  sleep 2
  "$wine" wineboot "$@" </dev/null >>"$log" 2>&1 && return 0
  echo "wine_prefix.sh: wineboot $* failed in $prefix:" >&2
  tail -n 40 "$log" >&2
  return 1
}

case "$action" in
  start)
    : >"$log"
    # A prefix made before the 32-bit Wine was installed cannot start the
    # 32-bit programs (the installers): make it afresh.
    if [ -d "$prefix/dosdevices" ] && [ ! -e "$prefix/drive_c/windows/syswow64/kernel32.dll" ] &&
       dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q "install ok installed"; then
      "$server" -k 2>/dev/null || true
      rm -rf "$prefix"
    fi
    if [ ! -d "$prefix/dosdevices" ]; then
      boot -i
    fi
    "$server" -p </dev/null >/dev/null 2>&1 || true  # one may run already
    # The prefix's own processes (services, the desktop) start now, holding
    # no test's output open: a test's output ends when the test does.
    boot
    rm -rf "$drives"
    for letter in $(echo "$SORVANE_SCRATCH_DRIVES" | tr 'A-Z' 'a-z' | sed 's/./& /g'); do
      mkdir -p "$drives/$letter"
      rm -f "$prefix/dosdevices/$letter:"
      ln -s "$drives/$letter" "$prefix/dosdevices/$letter:"
    done
    ;;
  stop)
    "$server" -k || true
    rm -rf "$drives"
    ;;
  *)
    echo "usage: wine_prefix.sh start|stop WINE PREFIX DRIVES" >&2
    exit 2
    ;;
esac
