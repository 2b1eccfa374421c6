#!/usr/bin/env bash
# Builds the release benchmarks and runs them all (extra options go to every benchmark).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHUERTO_TESTS=OFF -DHUERTO_BENCH=ON >/dev/null
cmake --build build/bench -j "$(nproc)"
for b in build/bench/bench_*; do "$b" "$@"; done
