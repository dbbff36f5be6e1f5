#!/usr/bin/env bash
# The installer of the 64-bit programs on 32-bit Windows: in a fresh 32-bit
# Wine prefix it ends at once with NSIS's "aborted by the script" (2) and
# installs nothing (run silently, its message is not shown).
# usage: installer_refusal.sh WINE32 SETUP.exe WORK_FOLDER
set -euo pipefail
wine="$1" setup="$2" work="$3"
# shellcheck source=../../scripts/lib.sh
. "$(dirname "$0")/../../scripts/lib.sh"
wine_env "$work/prefix32"
export WINEARCH=win32
server="$(dirname "$(readlink -f "$wine")")/wineserver"
rm -rf "$work"
mkdir -p "$work"
trap '"$server" -k 2>/dev/null || true; rm -rf "$work"' EXIT
"$wine" wineboot -i </dev/null >/dev/null 2>&1

status=0
"$wine" "$setup" /S </dev/null >/dev/null 2>&1 || status=$?
if [ "$status" -ne 2 ]; then
  echo "installer_refusal: the 64-bit installer ended with $status on 32-bit Windows, not 2"
  exit 1
fi
left="$(find "$WINEPREFIX/drive_c" -iname 'sorvane*.exe' | head -n 1)"
if [ -n "$left" ]; then
  echo "installer_refusal: it installed $left"
  exit 1
fi
echo "installer_refusal: refused 32-bit Windows, nothing installed"
