#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, in build/fuzz) and runs each for SECONDS (default 10) on a
# copy of its seed corpus fuzz/corpus/<target>/ and its kept findings fuzz/findings/<target>/, so
# that runs never grow the repository. FUZZ_JOBS targets run at once (default 4), one core each.
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]
# Exits non-zero when a target crashes, leaks, hangs, runs out of memory or breaks one of its
# checks, printing the target and the reproducer; rerun one with build/fuzz/fuzz/TARGET FILE,
# and keep it in fuzz/findings/<target>/ once it is fixed (ctest replays every kept file).
set -uo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-10}
shift || true
build=build/fuzz
findings=$build/findings
jobs=${FUZZ_JOBS:-4}

# The longest input per target: large enough for the depth and size bounds of its input (JSON
# nesting, deep XML, long lines), small enough to keep mutation quick.
max_len() {
  case $1 in
    session_fuzz | xml_fuzz | description_fuzz | profile_fuzz) echo 262144 ;;
    form_parser_fuzz | server_request_fuzz | server_answer_fuzz) echo 65536 ;;
    *) echo 16384 ;;
  esac
}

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

# Runs one target; its result line goes to $work/TARGET.result.
run_target() {
  local target=$1
  local binary=$build/fuzz/$target corpus=$work/$target
  mkdir -p "$corpus" "$findings/$target"
  for kept in fuzz/corpus/$target fuzz/findings/$target; do
    [ -d "$kept" ] && cp -r "$kept/." "$corpus/"
  done
  local options=(-max_total_time="$seconds" -max_len="$(max_len "$target")" -timeout=20
                 -rss_limit_mb=2048 -malloc_limit_mb=1024 -artifact_prefix="$findings/$target/"
                 -print_final_stats=1)
  [ -f "fuzz/dict/$target.dict" ] && options+=(-dict="fuzz/dict/$target.dict")
  local log=$findings/$target/last-run.log marker=$work/$target.started
  touch "$marker"
  if "$binary" "${options[@]}" "$corpus" >"$log" 2>&1; then
    local runs
    runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$')
    printf '%-22s %s\n' "$target" "ok (${seconds} s, ${runs:-?} runs)" >"$work/$target.result"
  else
    local reproducer
    reproducer=$(find "$findings/$target" -type f -newer "$marker" ! -name '*.log' | head -1)
    {
      printf '%-22s %s\n' "$target" "FAILED: $(grep -a -m1 -E 'FINDING:|runtime error:|ERROR: [A-Za-z]+|SUMMARY:' "$log")"
      printf '%-22s   reproducer: %s\n' "" "${reproducer:-(none written; see $log)}"
      printf '%-22s   log:        %s\n' "" "$log"
    } >"$work/$target.result"
    return 1
  fi
}

for target in "${built[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || status=1; done
  run_target "$target" &
done
while [ "$(jobs -rp | wc -l)" -gt 0 ]; do wait -n || status=1; done

printf '%-22s %s\n' target result
for target in "${built[@]}"; do cat "$work/$target.result"; done
grep -q FAILED "$work"/*.result 2>/dev/null && status=1
exit $status
