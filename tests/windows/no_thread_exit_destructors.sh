#!/usr/bin/env bash
# Fails when a Windows program registers destructors of thread-local objects
# (__cxa_thread_atexit): mingw-w64's emulated thread-local storage frees a
# thread's storage before those destructors run, which corrupts the heap
# when a reader thread ends. Needs the programs' symbols (the test builds
# keep them).
# no_thread_exit_destructors.sh NM PROGRAM.exe ...
set -euo pipefail
nm="$1"
shift
status=0
for exe in "$@"; do
  symbols="$("$nm" "$exe" 2>/dev/null || true)"
  # Without a symbol table the check would pass for nothing.
  grep -qE ' T _*main$' <<<"$symbols" || { echo "$exe: no symbols to check" >&2; status=1; continue; }
  if grep -qE '_cxa_thread_atexit$' <<<"$symbols"; then
    echo "$exe: registers thread-local destructors (__cxa_thread_atexit)" >&2
    status=1
  fi
done
exit "$status"
