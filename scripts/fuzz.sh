#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/, clang with ASan, UBSan and libFuzzer, in
# build-fuzz/) and runs them:
#   scripts/fuzz.sh TARGET SECONDS   one target, e.g. job_reader 60
#   scripts/fuzz.sh --all SECONDS    every target, one after another
# Each run starts from a copy of fuzz/corpus/TARGET/ in
# build-fuzz/runs/TARGET/corpus (kept and grown from run to run; the seeds
# in the repository are never written). On a crash, a failed check, a hang
# or a leak it prints the reproducer and exits non-zero; replay one with
#   build-fuzz/fuzz/TARGET REPRODUCER
# Installs clang and its libFuzzer runtime when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: $0 TARGET SECONDS | --all SECONDS" >&2
  exit 2
}
[ $# -eq 2 ] || usage
case "$2" in '' | *[!0-9]*) usage ;; esac
seconds="$2"

. scripts/lib.sh
install_missing clang cmake make pkg-config libre2-dev
# libFuzzer and the sanitizers' runtimes of the installed clang.
clang_major="$(clang -dumpversion | cut -d. -f1)"
install_missing "libclang-rt-${clang_major}-dev"

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSORVANE_FUZZ=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzzers >/dev/null

# The longest input a target's mutations may grow to: the job reader's seeds
# hold a header line past the reader's 64 KiB line limit.
max_len() {
  case "$1" in
    job_reader) echo 100000 ;;
    encoded_words) echo 16384 ;;
    *) echo 4096 ;;
  esac
}

# run_one TARGET: fuzzes TARGET for $seconds; non-zero when it found a fault.
run_one() {
  local target="$1" bin="$build/fuzz/$1" dir="$build/runs/$1"
  if [ ! -x "$bin" ] || [ ! -d "fuzz/corpus/$target" ]; then
    echo "fuzz: no target $target (known: $(tr '\n' ' ' <"$build/fuzz/targets.txt"))" >&2
    return 2
  fi
  mkdir -p "$dir/corpus" "$dir/artifacts"
  cp -n fuzz/corpus/"$target"/* "$dir/corpus/" 2>/dev/null || true
  echo "fuzz: $target for ${seconds}s"
  local status=0
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$(max_len "$target")" -artifact_prefix="$dir/artifacts/" \
    -print_final_stats=1 "$dir/corpus" >"$dir/log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$dir/log" | sed 's/^/  /' || true
  if [ "$status" -eq 0 ]; then
    return 0
  fi
  echo "fuzz: $target FAILED (exit $status); the end of its log ($dir/log):" >&2
  tail -n 40 "$dir/log" >&2
  sed -n 's/.*Test unit written to //p' "$dir/log" |
    while read -r f; do echo "fuzz: reproducer: $f (replay: $bin $f)" >&2; done
  return 1
}

failed=()
if [ "$1" = "--all" ]; then
  while read -r target; do
    run_one "$target" || failed+=("$target")
  done <"$build/fuzz/targets.txt"
else
  run_one "$1" || failed+=("$1")
fi

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: faults found by: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: no fault found"
