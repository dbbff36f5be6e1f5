#!/usr/bin/env bash
# sorvane-list.exe and sorvane-queue.exe under Wine against the Linux tools
# on the same queues: drive p: of the Wine prefix and SORVANE_DRIVE_P of the
# Linux tools name the same folder, and both listings, in every format, must
# be the same bytes; sorvane-queue must report the same and leave the same
# files, run on the same copy of the queues.
#
# usage: parity.sh LINUX_LIST LINUX_DEMO WINDOWS_LIST WORK_FOLDER
#                  [LINUX_QUEUE WINDOWS_QUEUE]
# WINEPREFIX names the prefix (made when missing); SORVANE_WINE the Wine
# program (default wine64, else wine). Drive p: of the prefix points at
# WORK_FOLDER/drive while the script runs and is put back afterwards.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the Wine prefix}"
# shellcheck source=../../scripts/lib.sh
. "$(dirname "$0")/../../scripts/lib.sh"
wine_env "$WINEPREFIX"
# Wine reads the Linux names in the locale's character set (wine.env's);
# the rest of the script compares bytes.
wine_locale="$LC_ALL"
export LC_ALL=C

linux_list="$1" linux_demo="$2" windows_list="$3" work="$4"
linux_queue="${5:-}" windows_queue="${6:-}"
wine="${SORVANE_WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}"

drive="$work/drive"
rm -rf "$work"
mkdir -p "$drive" "$work/out"
[ -d "$WINEPREFIX/dosdevices" ] || LC_ALL=$wine_locale "$wine" wineboot -i >/dev/null 2>&1
link="$WINEPREFIX/dosdevices/p:"
old_target="$(readlink "$link" 2>/dev/null || true)"
restore() {
  rm -f "$link"
  [ -n "$old_target" ] && ln -s "$old_target" "$link"
  return 0
}
trap restore EXIT
rm -f "$link"
ln -s "$drive" "$link"

# ---- The queues ----------------------------------------------------------

# The demo tree: the normal queue, Wait and Errors, about 400 jobs in all.
"$linux_demo" "$drive" --jobs 300 >/dev/null

put() {  # put FILE BYTES: writes FILE under the drive, folders made on the way
  mkdir -p "$(dirname "$drive/$1")"
  printf '%b' "$2" >"$drive/$1"
}
job() {  # job FOLDER NAME SUBJECT: a data file and its control file
  put "$1/$2.QDF" "From: a@b.example\r\nSubject: $3\r\nDate: Tue, 3 Jun 2003 08:00:00 +0000\r\n\r\nbody\r\n"
  put "$1/$2.QCF" "JOB1 CONTROL LINE: 5 READY\r\nDI: QIF00002.QIF\r\n"
}

# Odd names: letters in every case, a hidden file, a folder named like a
# job, a name the 8.3 short name of which matches *.QDF, a non-ASCII name,
# a name with a backslash, which no Windows-form path can address.
odd="Odd"
job "$odd" "MiXed" "mixed case"
put "$odd/lower.qdf" "Subject: lower\r\n\r\n"
put "$odd/lower.QCF" "LOWER: 7 HELD\r\n"
put "$odd/UPPER.qDf" "Subject: upper\r\n\r\n"
put "$odd/.HIDDEN.QDF" "Subject: hidden\r\n\r\n"
mkdir -p "$drive/$odd/FOLDER.QDF"
put "$odd/FOLDER.QDF/INSIDE.QDF" "Subject: inside\r\n\r\n"
put "$odd/x.qdfx" "Subject: not a job\r\n\r\n"
put "$odd/LONGNAMEX.QDFX" "Subject: not a job either\r\n\r\n"
put "$odd/caf$(printf '\xc3\xa9').QDF" "Subject: caf\xc3\xa9\r\n\r\n"
put "$odd/back\\slash.QDF" "Subject: backslash\r\n\r\n"
put "$odd/EMPTY1.QDF" ""

# Empty files only, and a queue of both.
put "Empty/A.QDF" ""
put "Empty/B.QDF" ""
put "Empty/B.QCF" ""
job "Mixed" "FULL" "full"
put "Mixed/HOLLOW.QDF" ""

# Every file dated tomorrow: a job's age is then 0 in both runs, however
# far apart they start, and the summary's ages compare exactly.
find "$drive" -type f -exec touch -d tomorrow {} +

# ---- Comparing -----------------------------------------------------------

# The ANSI code page of the prefix is Windows-1252 while the Linux names are
# UTF-8: a non-ASCII name comes out of the .exe in the code page. This is
# the one difference allowed, and it is spelled out here.
to_ansi() { sed "s/caf$(printf '\xc3\xa9')\\.QDF/caf$(printf '\xe9').QDF/g"; }

failed=0
compare() {  # compare NAME FOLDER [OPTION...]: both listings of FOLDER
  local name="$1" folder="$2"
  shift 2
  local linux="$work/out/$name.linux" windows="$work/out/$name.windows"
  local linux_rc=0 windows_rc=0
  SORVANE_DRIVE_P="$drive" "$linux_list" "$@" "$folder" >"$linux.raw" 2>"$linux.err" ||
    linux_rc=$?
  LC_ALL=$wine_locale "$wine" "$windows_list" "$@" "$folder" >"$windows" 2>"$windows.err" ||
    windows_rc=$?
  to_ansi <"$linux.raw" >"$linux"
  if [ "$linux_rc" -ne "$windows_rc" ] || ! cmp -s "$linux" "$windows"; then
    echo "DIFFERENT: $name ($folder): exit $linux_rc / $windows_rc"
    diff "$linux" "$windows" | head -20 || true
    failed=1
    return
  fi
  echo "same: $name ($folder $*), $(wc -l <"$linux") lines"
}

compare demo-queue 'P:\Mercury\Queue'
compare demo-wait 'P:\Mercury\Queue\Wait'
compare demo-errors 'P:\Mercury\Queue\Errors'
compare demo-queue-case 'p:\MERCURY\queue'
compare demo-wait-case 'P:\mercury\QUEUE\wAIT'
compare demo-errors-case 'p:\Mercury\Queue\ERRORS'
compare odd 'P:\Odd'
compare odd-case 'p:\oDD'
compare empty 'P:\Empty'
compare mixed 'P:\Mixed'
compare missing 'P:\No\Such\Folder'
compare drive-root 'P:'

# The other formats and the selections, on the demo queues.
compare json 'P:\Mercury\Queue' --format json
compare csv 'P:\Mercury\Queue\Wait' --format csv
compare tsv 'P:\Mercury\Queue\Errors' --format tsv
compare json-mixed 'P:\Mixed' --format json
compare csv-empty 'P:\Empty' --format csv
compare names 'P:\Mercury\Queue' --names --from 'example\.org'
compare count 'P:\Mercury\Queue' --count --subject '^re:' --newer-than 1d
compare grid-selected 'P:\Mercury\Queue' --to 'support|sales'
compare summary 'P:\Mercury\Queue' --summary --top 3
compare summary-json 'P:\Mercury\Queue' --summary from --format json
compare missing-json 'P:\No\Such\Folder' --format json

# The rule behind the one allowed difference: the .exe writes the name in
# the code page, and the cell read from the file stays as its bytes.
if ! grep -q "caf$(printf '\xe9').QDF" "$work/out/odd.windows"; then
  echo "DIFFERENT: odd: the non-ASCII name is not in Windows-1252"
  failed=1
fi

# Usage errors as on Linux: the same text and exit code.
usage_linux=0 usage_windows=0
"$linux_list" -x >"$work/out/usage.linux" 2>&1 || usage_linux=$?
LC_ALL=$wine_locale "$wine" "$windows_list" -x >"$work/out/usage.windows" 2>&1 ||
  usage_windows=$?
if [ "$usage_linux" -ne "$usage_windows" ] ||
   ! cmp -s "$work/out/usage.linux" "$work/out/usage.windows"; then
  echo "DIFFERENT: usage error: exit $usage_linux / $usage_windows"
  failed=1
else
  echo "same: usage error, exit $usage_linux"
fi

# ---- sorvane-queue -------------------------------------------------------

# One tool of the side under test: L (list) and Q (queue) name the
# programs, W is set for the Windows side.
run() {
  if [ -n "$W" ]; then
    LC_ALL=$wine_locale "$wine" "$@"
  else
    # The Linux side's journal in the work folder, never the user's.
    SORVANE_DRIVE_P="$drive" XDG_STATE_HOME="$work/state" "$@"
  fi
}
step_hold_dry_run() { run "$Q" hold --from 'example\.org' --dry-run 'P:\Mercury\Queue'; }
step_hold() { run "$Q" hold --from 'example\.org' 'P:\Mercury\Queue'; }
step_release_all() { run "$Q" release --all 'p:\MERCURY\queue\wait'; }
step_error_selected() { run "$Q" error --older-than 0s --to 'support' 'P:\Mercury\Queue'; }
step_piped_delete() {
  run "$L" --names --subject '^re:' 'P:\Mercury\Queue' |
    run "$Q" delete --names - 'P:\Mercury\Queue'
}
step_refused_and_gone() {
  printf '..\\x.qdf\nC:Y.QDF\nNOPE.QDF\nnote.txt\n' | run "$Q" hold --names - 'P:\Mercury\Queue'
}
step_usage() {
  run "$Q" hold 'P:\Mercury\Queue' || true
  run "$Q" hold --all 'P:\Mercury'
}

# Runs step STEP on a fresh copy of the queues, then lists what files are
# where.
queue_run() {  # queue_run SIDE STEP
  local side="$1" step="$2" rc=0
  local base="$work/out/queue-$step.$side"
  rm -rf "$drive/Mercury"
  cp -a "$work/pristine" "$drive/Mercury"
  "step_$step" >"$base" 2>"$base.err.raw" || rc=$?
  # Each side names its own run id and journal path: that they say so is
  # compared, not what they name.
  sed -E 's/^(sorvane-queue: run )[0-9]{8}T[0-9]{6}Z-[0-9a-f]{8}, journal .*/\1RUN, journal PATH/' \
    "$base.err.raw" >"$base.err"
  echo "exit $rc" >>"$base"
  (cd "$drive/Mercury" && find . -type f | LC_ALL=C sort) >"$base.files"
}
queue_compare() {  # queue_compare STEP
  local step="$1" base="$work/out/queue-$1"
  L="$linux_list" Q="$linux_queue" W="" queue_run linux "$step"
  L="$windows_list" Q="$windows_queue" W=1 queue_run windows "$step"
  if ! cmp -s "$base.linux" "$base.windows" || ! cmp -s "$base.linux.err" "$base.windows.err" ||
     ! cmp -s "$base.linux.files" "$base.windows.files"; then
    echo "DIFFERENT: sorvane-queue $step"
    diff "$base.linux" "$base.windows" | head -10 || true
    diff "$base.linux.err" "$base.windows.err" | head -10 || true
    diff "$base.linux.files" "$base.windows.files" | head -10 || true
    failed=1
    return
  fi
  echo "same: sorvane-queue $step, $(($(wc -l <"$base.linux") - 1)) jobs, $(tail -n 1 "$base.linux")"
}

if [ -n "$linux_queue" ]; then
  # Queued two days ago again, so that the age selections below select.
  find "$drive/Mercury" -type f -exec touch -d '2 days ago' {} +
  cp -a "$drive/Mercury" "$work/pristine"
  for step in hold_dry_run hold release_all error_selected piped_delete refused_and_gone usage; do
    queue_compare "$step"
  done
  # Every step must have done something on both sides.
  [ "$(grep -c 'moved to' "$work/out/queue-hold.linux")" -gt 0 ] ||
    { echo "DIFFERENT: hold moved nothing"; failed=1; }
  [ "$(grep -c 'deleted' "$work/out/queue-piped_delete.linux")" -gt 0 ] ||
    { echo "DIFFERENT: the piped delete deleted nothing"; failed=1; }
fi

[ "$failed" -eq 0 ] && echo "parity: every queue the same"
exit "$failed"
