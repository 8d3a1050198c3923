#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, in build/fuzz) and runs each for SECONDS (default 10) on a
# copy of its seed corpus fuzz/corpus/<target>/, so that runs never grow the repository.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
# Exits non-zero when a target crashes, leaks, hangs, runs out of memory or breaks one of its
# checks, printing the target and the reproducer; rerun one with build/fuzz/fuzz/TARGET FILE.
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
shift || true
build=build/fuzz
findings=$build/findings
jobs=$(nproc)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DREPFORM_FUZZ=ON -DREPFORM_BENCH=OFF >/dev/null || exit 2

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for source in fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

status=0
# One build per target, so that a target that does not build is reported and the others run.
built=()
for target in "${targets[@]}"; do
  if cmake --build "$build" -j "$jobs" --target "$target" >"$build/$target.build.log" 2>&1; then
    built+=("$target")
  else
    printf '%s does not build:\n' "$target"
    grep -E "^FAILED|error:" "$build/$target.build.log" | head -10
    status=1
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/repform-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Targets keep their temporary databases below TMPDIR; the whole folder goes at the end.
export TMPDIR=$work
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:symbolize=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

printf '%-22s %s\n' target result
for target in "${built[@]}"; do
  binary=$build/fuzz/$target
  corpus=$work/$target
  mkdir -p "$corpus" "$findings/$target"
  [ -d "fuzz/corpus/$target" ] && cp -r "fuzz/corpus/$target/." "$corpus/"
  options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=1024
           -artifact_prefix="$findings/$target/" -print_final_stats=1)
  [ -f "fuzz/dict/$target.dict" ] && options+=(-dict="fuzz/dict/$target.dict")
  log=$findings/$target/last-run.log
  marker=$work/$target.started
  touch "$marker"
  if "$binary" "${options[@]}" "$corpus" >"$log" 2>&1; then
    runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$')
    printf '%-22s %s\n' "$target" "ok (${runs:-?} runs)"
  else
    status=1
    reproducer=$(find "$findings/$target" -type f -newer "$marker" ! -name '*.log' | head -1)
    printf '%-22s %s\n' "$target" "FAILED: $(grep -a -m1 -E 'FINDING:|runtime error:|ERROR: [A-Za-z]+|SUMMARY:' "$log")"
    printf '%-22s   reproducer: %s\n' "" "${reproducer:-(none written; see $log)}"
    printf '%-22s   log:        %s\n' "" "$log"
  fi
done
exit $status
