#!/usr/bin/env bash
# The real sorvane.exe and its installer under Wine, driven from outside with
# xdotool, as an administrator would use them:
#   - the window appears with the design's 792 x 554 client area at 96 DPI
#     and the status line below it (without a window manager the X window
#     is the 19-pixel menu bar, the client area and Wine's 20-pixel status
#     bar);
#   - a second start leaves one window;
#   - a click on a job's row, then on cmd_HOLD, moves its data file into \Wait;
#   - cmd_MAGIC1 starts "EditPad.exe" with the row's file (a recording
#     program of that name on Wine's PATH);
#   - the installer installs silently, the installed sorvane-list.exe lists
#     the queue, and the uninstaller removes every installed file.
# e2e.sh WINE BUILD DRIVES SORVANE_DEMO EDITPAD
# Runs inside the test run's Wine prefix (WINEPREFIX) on its display.
set -euo pipefail
wine="$1" build="$2" drives="$3" demo="$4" editpad="$5"
queue="$drives/p/Mercury/Queue"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "e2e: $*" >&2; exit 1; }

# shellcheck source=window_lib.sh
. "$(dirname "$0")/window_lib.sh"

rm -rf "${drives:?}/p/"*
"$demo" "$drives/p" --jobs 6 >/dev/null
cp "$editpad" "$WINEPREFIX/drive_c/windows/EditPad.exe"
export SORVANE_STUB_OUT="Z:${work//\//\\}\\editpad.txt"

# ---- The window -------------------------------------------------------------------
"$wine" "$build/sorvane.exe" >/dev/null 2>&1 &
wait_for 60 one_window || fail "the window did not appear"
id="$(window)"
sleep 2  # the first scan
eval "$(xdotool getwindowgeometry --shell "$id")"
[ "$WIDTH" -eq 792 ] && [ "$HEIGHT" -eq 593 ] || fail "window is ${WIDTH}x${HEIGHT}, not 792x593"

"$wine" "$build/sorvane.exe" >/dev/null 2>&1 || true  # ends at once
sleep 1
one_window || fail "a second start left $(window | wc -l) windows"

# Client pixels (twips / 15), below the 19-pixel menu bar. The grid sits at
# (8, 80) with a 2-pixel edge; its first data row is the second row.
click() { xdotool mousemove --window "$id" "$1" "$(($2 + 19))" click 1; sleep 0.5; }
# The rows as the Linux sorvane-list gives them for the same queue.
rows() { SORVANE_DRIVE_P="$drives/p" "$(dirname "$demo")/sorvane-list" | grep -v '^#' | sed -n 2,99p | cut -f2; }
first_job="$(rows | sed -n 1p)"
second_job="$(rows | sed -n 2p)"
[ -f "$queue/$first_job" ] && [ -f "$queue/$second_job" ] || fail "no jobs in the demo queue"
click 60 106        # row 1, column 1
click 760 60        # cmd_HOLD
lower="$(echo "$first_job" | tr 'A-Z' 'a-z')"
wait_for 5 test -f "$queue/Wait/$lower" || fail "HOLD did not move $first_job into \\Wait"
[ ! -e "$queue/$first_job" ] || fail "$first_job is still in the queue"

click 60 106        # row 1 again: now the next job
click 612 60        # cmd_MAGIC1
wait_for 10 test -s "$work/editpad.txt" || fail "MAGIC1 started no editor"
grep -q "P:\\\\Mercury\\\\Queue\\\\$second_job" "$work/editpad.txt" ||
  fail "the editor got: $(cat "$work/editpad.txt")"

close_sorvane "$wine"
wait_for 20 no_window || fail "the window did not close"

# ---- The installer ------------------------------------------------------------------
setup="$(ls "$build"/Sorvane-Setup-*.exe | head -n 1)"
"$wine" "$setup" /S
installed=""
for dir in "$WINEPREFIX/drive_c/Program Files/Sorvane" \
           "$WINEPREFIX/drive_c/Program Files (x86)/Sorvane" \
           "$WINEPREFIX"/drive_c/users/*/AppData/Local/Sorvane \
           "$WINEPREFIX"/drive_c/users/*/Local\ Settings/Application\ Data/Sorvane; do
  if [ -f "$dir/sorvane-list.exe" ]; then installed="$dir"; break; fi
done
[ -n "$installed" ] || fail "the installer put no sorvane-list.exe anywhere"
for f in sorvane.exe sorvane-list.exe Uninstall.exe; do
  [ -f "$installed/$f" ] || fail "the installer left out $f"
done
# The entry Apps & features shows: icon, version, publisher and size.
entry=""
for root in HKLM HKCU; do
  entry="$("$wine" reg query "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Sorvane" 2>/dev/null | tr -d '\r' || true)"
  [ -n "$entry" ] && break
done
[ -n "$entry" ] || fail "the installer wrote no uninstall entry"
for value in 'DisplayIcon\s+REG_SZ\s+[A-Z]:\\.*\\sorvane\.exe,0$' \
             "DisplayVersion\\s+REG_SZ\\s+$(basename "$setup" .exe | sed 's/^Sorvane-Setup-//')\$" \
             'Publisher\s+REG_SZ\s+Sorvane developers$' \
             'EstimatedSize\s+REG_DWORD\s+0x0*[1-9a-f][0-9a-f]*$'; do
  grep -qP "^\\s*$value" <<<"$entry" || fail "the uninstall entry has no $value: $entry"
done
grep -q URLInfoAbout <<<"$entry" && fail "the uninstall entry names an address"

listed="$("$wine" "$installed/sorvane-list.exe" 'P:\Mercury\Queue' | grep -c 'QDF' || true)"
[ "$listed" -ge 1 ] || fail "the installed sorvane-list.exe listed nothing"

"$wine" "$installed/Uninstall.exe" /S
# The uninstaller copies itself away and finishes in the background.
wait_for 30 test ! -e "$installed" || fail "the uninstaller left $(ls "$installed")"
echo "e2e: window, second start, HOLD, MAGIC1, installer and uninstaller as expected"
