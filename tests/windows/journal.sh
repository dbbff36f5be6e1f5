#!/usr/bin/env bash
# The journal, undo, the recycle folder and the check's exit codes under
# Wine, with sorvane-queue.exe and sorvane-list.exe as an administrator
# runs them on a small queue on drive P:
#  1. the user's journal (%APPDATA%\Sorvane\journal of the prefix): hold
#     --all, the run read back with sorvane-list.exe --journal, undone with
#     undo RUN: every job back as it was;
#  2. a site journal and a recycle folder named by the sorvane.ini beside
#     the programs: hold --all and undo --last; delete --all into the
#     recycle folder, its RECYCLE row in --summary, undo --last; a torn
#     line skipped and named;
#  3. sorvane-list.exe --check answering 0, 1, 2 and 3.
# usage: journal.sh WINE WINDOWS_LIST WINDOWS_QUEUE DRIVES
# Runs in the test run's Wine prefix (WINEPREFIX); DRIVES/p is drive P:.
set -euo pipefail
wine="$1" list_exe="$2" queue_exe="$3" drives="$4"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "journal: $*" >&2; exit 1; }

drive="$drives/p"
queue="$drive/Mercury/Queue"
rm -rf "${drive:?}/"*
mkdir -p "$queue/Wait" "$queue/Errors"
jobs="A1 B2 C3 D4 E5 F6"
for j in $jobs; do
  printf 'From: a@b.example\r\nTo: x@%s.example\r\nSubject: job %s\r\n\r\nbody\r\n' "$j" "$j" \
    >"$queue/$j.QDF"
  printf 'JOB1 CONTROL LINE: 5 READY\r\n' >"$queue/$j.QCF"
done
printf 'JOB1 CONTROL LINE: 5 READY\r\nDI: QIF00001.QIF\r\n' >"$queue/A1.QCF"
printf 'a QIF file\r\n' >"$queue/QIF00001.QIF"

# The queue folder's files, names and contents, as a text to compare.
state() { (cd "$queue" && find . -type f -print0 | sort -z | xargs -0 md5sum); }
before="$(state)"

# Two copies of the programs: one with no settings beside it (the user's
# journal), one with the site's sorvane.ini.
mkdir -p "$work/user" "$work/site"
cp "$list_exe" "$queue_exe" "$work/user/"
cp "$list_exe" "$queue_exe" "$work/site/"
printf '[Journal]\r\nFolder = P:\\SiteJournal\r\n[Delete]\r\nRecycleFolder = P:\\Recycle\r\n' \
  >"$work/site/sorvane.ini"

# run PROGRAM_FOLDER EXE ARGS...: runs the program; stdout in $out,
# stderr in $err, the exit status in $status.
run() {
  local folder="$1" exe="$2"
  shift 2
  status=0
  "$wine" "$work/$folder/$exe" "$@" >"$work/out" 2>"$work/err" || status=$?
  out="$(tr -d '\r' <"$work/out")"
  err="$(tr -d '\r' <"$work/err")"
}
expect_status() {  # expect_status N WHAT
  [ "$status" -eq "$1" ] || fail "$2: exit status $status, not $1: $out $err"
}
run_id() { sed -n 's/^sorvane-queue: run \([^,]*\), journal .*/\1/p' <<<"$err" | head -1; }
journal_path() { sed -n 's/^sorvane-queue: run [^,]*, journal \(.*\)$/\1/p' <<<"$err" | head -1; }
count() { grep -c -- "$1" <<<"$2" || true; }
held_all() {
  [ -z "$(find "$queue" -maxdepth 1 -iname '*.qdf')" ] || fail "$1: jobs left in the queue"
  [ "$(find "$queue/Wait" -maxdepth 1 -iname '*.qdf' | wc -l)" -eq 6 ] || fail "$1: not 6 jobs held"
}

# ---- 1. The user's journal ------------------------------------------------

appdata="$("$wine" cmd /c 'echo %APPDATA%' 2>/dev/null | tr -d '\r')"
[ -n "$appdata" ] || fail "no APPDATA in the prefix"
run user sorvane-queue.exe hold --all 'P:\Mercury\Queue'
expect_status 0 "hold --all"
held_all "hold --all"
run1="$(run_id)" path1="$(journal_path)"
[ -n "$run1" ] || fail "hold --all named no run: $err"
prefix="$appdata\\Sorvane\\journal\\"
case "${path1,,}" in "${prefix,,}"*.jsonl) ;; *) fail "the journal $path1 is not under $prefix" ;; esac

run user sorvane-list.exe --journal --run "$run1"
expect_status 0 "--journal --run"
for j in $jobs; do
  line="$(awk -F'\t' -v job="$j.QDF" '$6 == "hold" && $7 == "P:\\\\Mercury\\\\Queue" &&
                                     $8 == job && $9 == "done"' <<<"$out")"
  [ -n "$line" ] || fail "no done line of $j in the journal: $out"
  [ "$(cut -f5 <<<"$line")" = "$run1" ] || fail "the line of $j is of another run: $line"
done
[ "$(count $'\tstarted\t' "$out")" -eq 6 ] || fail "not 6 started lines: $out"

run user sorvane-queue.exe undo "$run1"
expect_status 0 "undo RUN"
[ "$(count 'moved back' "$out")" -eq 6 ] || fail "undo did not move back 6 jobs: $out"
[ "$(state)" = "$before" ] || fail "after undo RUN the queue is not as it was"

# ---- 2. A site journal and the recycle folder ------------------------------

run site sorvane-queue.exe hold --all 'P:\Mercury\Queue'
expect_status 0 "site hold --all"
held_all "site hold --all"
case "$(journal_path)" in 'P:\SiteJournal\'*.jsonl) ;; *) fail "not the site journal: $err" ;; esac
files=("$drive/SiteJournal/"*.jsonl)
[ -f "${files[0]}" ] || fail "no journal file under P:\\SiteJournal"

run site sorvane-queue.exe undo --last
expect_status 0 "undo --last"
[ "$(count 'moved back' "$out")" -eq 6 ] || fail "undo --last did not move back 6 jobs: $out"
[ "$(state)" = "$before" ] || fail "after undo --last the queue is not as it was"
run site sorvane-list.exe --journal --action undo --format json
expect_status 0 "--journal --action undo"
[ "$(count '^{"time":' "$out")" -ge 6 ] || fail "the undo is not journalled: $out"

run site sorvane-queue.exe delete --all 'P:\Mercury\Queue'
expect_status 0 "delete --all into the recycle folder"
[ -z "$(find "$queue" -maxdepth 1 -type f)" ] || fail "files left after the delete"
[ "$(find "$drive/Recycle" -type f | wc -l)" -eq 13 ] || fail "not 13 files recycled"
run site sorvane-list.exe --summary --format tsv 'P:\Mercury\Queue'
expect_status 0 "--summary"
recycle_row="$(sed -n 3p <<<"$out")"
recycled_bytes="$(find "$drive/Recycle" -type f -printf '%s\n' | awk '{ n += $1 } END { print n }')"
[ "$(cut -f1,2,14 <<<"$recycle_row")" = "RECYCLE	13	$recycled_bytes" ] ||
  fail "the summary's RECYCLE row: $out"

run site sorvane-queue.exe undo --last
expect_status 0 "undo --last of the delete"
[ "$(state)" = "$before" ] || fail "after the recycled jobs' undo the queue is not as it was"

printf '{"time":"2026-12-13T15:52:01.1' >>"${files[0]}"
run site sorvane-list.exe --journal
expect_status 1 "--journal over a torn line"
grep -q 'torn or malformed line skipped' <<<"$err" || fail "the torn line is not named: $err"
[ "$(count $'\thold\t' "$out")" -ge 12 ] || fail "--journal listed too little: $out"

# ---- 3. The check's exit codes ---------------------------------------------

run user sorvane-list.exe --check 'P:\Mercury\Queue'
expect_status 0 "--check"
run user sorvane-list.exe --check --warn-count 5 'P:\Mercury\Queue'
expect_status 1 "--check --warn-count 5"
run user sorvane-list.exe --check --warn-count 1 --crit-count 5 'P:\Mercury\Queue'
expect_status 2 "--check --crit-count 5"
grep -q '^SORVANE CRITICAL' <<<"$out" || fail "not CRITICAL: $out"
run user sorvane-list.exe --check 'P:\Mercury\Nowhere'
expect_status 3 "--check of a missing folder"
run user sorvane-list.exe --check --warn-age soon
expect_status 3 "--check with a wrong limit"

echo "journal: hold, --journal, undo RUN and --last, recycle and its summary, --check 0-3"
