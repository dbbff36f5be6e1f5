#!/usr/bin/env bash
# Reads the resources of built .exe files back and checks what each must
# hold: the application manifest's entries and VERSIONINFO of VERSION;
# --icon before a program also ICON as its first icon group (read back
# with wrestool and icotool).
# usage: resources.sh WINDRES VERSION ICON [--icon] EXE [[--icon] EXE...]
set -euo pipefail
windres="$1" version="$2" icon="$3"
shift 3

# a.b[.c[.d]] as the four numbers of FILEVERSION
IFS=. read -r -a parts <<<"$version"
while [ "${#parts[@]}" -lt 4 ]; do parts+=(0); done
numbers="${parts[0]}, ${parts[1]}, ${parts[2]}, ${parts[3]}"

failed=0
fail() {
  echo "$1: $2"
  failed=1
}

# Lines the manifest must have, one check each.
manifest_entries=(
  'requestedExecutionLevel level=""asInvoker""'
  '<dpiAware xmlns=""http://schemas.microsoft.com/SMI/2005/WindowsSettings"">true/pm</dpiAware>'
  '>PerMonitorV2, PerMonitor</dpiAwareness>'
  'name=""Microsoft.Windows.Common-Controls"" version=""6.0.0.0""'
  '{35138b9a-5d96-4fbd-8e2d-a2440225f93a}'  # Windows 7
  '{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}'  # Windows 8
  '{1f676c76-80e1-4239-95bb-83d0f6d0da78}'  # Windows 8.1
  '{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}'  # Windows 10 and 11
)

check() {  # check EXE WANT_ICON
  local exe="$1" want_icon="$2" name rc entry
  name="$(basename "$exe")"
  rc="$("$windres" -i "$exe" -O rc)" || { fail "$name" "no resources"; return; }
  grep -q '^1 24 /\* RT_MANIFEST \*/' <<<"$rc" || fail "$name" "no manifest"
  for entry in "${manifest_entries[@]}"; do
    grep -qF "$entry" <<<"$rc" || fail "$name" "manifest without $entry"
  done
  grep -q "FILEVERSION $numbers\$" <<<"$rc" || fail "$name" "FILEVERSION is not $numbers"
  grep -q "PRODUCTVERSION $numbers\$" <<<"$rc" || fail "$name" "PRODUCTVERSION is not $numbers"
  for value in "\"FileVersion\", \"$version\"" "\"ProductVersion\", \"$version\"" \
               '"ProductName", "Sorvane"' "\"OriginalFilename\", \"$name\""; do
    grep -qF "VALUE $value" <<<"$rc" || fail "$name" "version without $value"
  done
  grep -q 'VALUE "FileDescription", "..*"' <<<"$rc" || fail "$name" "no FileDescription"
  if [ "$want_icon" = 1 ]; then
    check_icon "$exe" "$rc"
  fi
  [ "$failed" -eq 0 ] && echo "$name: manifest, version $version"
  return 0
}

check_icon() {  # check_icon EXE RC: the first icon group is ICON's bytes
  local name first
  name="$(basename "$1")"
  # Explorer and LoadIcon(1) show the first group in the file.
  first="$(grep -A2 '^/\* Type: group icon' <<<"$2" | sed -n 's/^ *Name: \([^.]*\)\. .*/\1/p' |
    head -n 1 || true)"
  [ "$first" = 1 ] || { fail "$name" "the first icon group is '${first:-none}', not 1"; return; }
  # Image by image: the resources keep the images aligned, not the file's bytes.
  local work
  work="$(mktemp -d)"
  mkdir "$work/exe" "$work/ico"
  wrestool -x --type=group_icon --name=1 -o "$work/exe/sorvane.ico" "$1"
  cp "$icon" "$work/ico/sorvane.ico"
  (cd "$work/exe" && icotool -x sorvane.ico && rm sorvane.ico)
  (cd "$work/ico" && icotool -x sorvane.ico && rm sorvane.ico)
  diff -r "$work/exe" "$work/ico" >/dev/null || fail "$name" "icon group 1 is not $icon"
  rm -rf "$work"
}

want_icon=0
for arg in "$@"; do
  if [ "$arg" = --icon ]; then
    want_icon=1
    continue
  fi
  check "$arg" "$want_icon"
  want_icon=0
done
exit "$failed"
