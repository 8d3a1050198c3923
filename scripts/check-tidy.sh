#!/usr/bin/env bash
# Runs clang-tidy with the project's checks (.clang-tidy) over the project's own sources, using
# the compile commands of the build folder given (default build/ci).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
mapfile -t files < <(git ls-files 'platform/*.cpp' 'host/*.cpp' 'package/*.cpp' 'app/*.cpp' 'server/*.cpp')
[ ${#files[@]} -eq 0 ] && exit 0
run-clang-tidy -quiet -extra-arg=-Wno-unknown-warning-option -p "$build" -j "$(nproc)" "${files[@]}" >"$build/clang-tidy.log" 2>&1 || {
  grep -E "error:|warning:" "$build/clang-tidy.log" | sort -u | head -50
  echo "clang-tidy found problems (full log: $build/clang-tidy.log)"
  exit 1
}
