#!/usr/bin/env bash
# Builds the benchmarks (optimised, with debug info) and runs them, one after
# the other: all of bench/*.cpp, or only the ones named (bench.sh bench_scan).
# The build folder is build/ unless BUILD_DIR says otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_WITH_BENCH=ON >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in bench/*.cpp; do
    targets+=("$(basename "$src" .cpp)")
  done
fi
cmake --build "$build" -j2 --target "${targets[@]}"
for name in "${targets[@]}"; do
  echo "== $name"
  "$build/bench/$name"
done
