#!/usr/bin/env bash
# Builds the benchmarks in Release (build/bench) and runs every suite, then prints one table:
# each row's time, its baseline's time from the same run, their ratio and the goal.
#   bash scripts/bench.sh            the default sizes (10k entries and rows, 50 MB files)
#   bash scripts/bench.sh --large    also 100k entries and rows and 200 MB files, and the
#                                    growth from 10k to 100k (takes much longer)
#   bash scripts/bench.sh SUITE...   only these suites (list_editors, grid_rows, ...)
# Raw results (Google Benchmark JSON) go to build/bench/results/.
set -euo pipefail
cd "$(dirname "$0")/.."

suites=()
for arg in "$@"; do
  case "$arg" in
    --large) export REPFORM_BENCH_LARGE=1 ;;
    -*) echo "bench.sh: unknown option $arg" >&2; exit 2 ;;
    *) suites+=("$arg") ;;
  esac
done

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DREPFORM_BENCH=ON >/dev/null
cmake --build build/bench -j "${REPFORM_BENCH_JOBS:-6}" >/dev/null

if [ ${#suites[@]} -eq 0 ]; then
  for source in bench/*.cpp; do suites+=("$(basename "$source" .cpp)"); done
fi
results=build/bench/results
rm -rf "$results" && mkdir -p "$results"
for suite in "${suites[@]}"; do
  echo "running $suite" >&2
  "build/bench/bench/$suite" --benchmark_out="$results/$suite.json" --benchmark_out_format=json \
    >/dev/null
done
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)"
python3 scripts/bench_table.py "$results"/*.json
