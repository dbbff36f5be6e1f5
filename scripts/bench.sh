#!/usr/bin/env bash
# Builds the benchmarks into build/ (optimised, with debug info) and runs
# each of them. Arguments are passed to every benchmark (e.g. a work folder
# for bench_scan, so its generated queues are kept between runs).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_WITH_BENCH=ON >/dev/null
targets=()
for src in bench/*.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
cmake --build build -j2 --target "${targets[@]}"
for name in "${targets[@]}"; do
  echo "== $name"
  "build/bench/$name" "$@"
done
