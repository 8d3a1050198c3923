#!/usr/bin/env bash
# Installs what the project needs, then builds and runs every test twice: a plain build with
# warnings as errors, and a build with AddressSanitizer and UndefinedBehaviorSanitizer.
# Also checks the formatting of the project's own code and runs clang-tidy's checks on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
run_suite() {  # build-dir, extra cmake options...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREPFORM_WERROR=ON "$@"
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

bash scripts/check-format.sh
run_suite build/ci
bash scripts/check-tidy.sh build/ci
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build/ci-sanitize -DREPFORM_SANITIZE=ON -DREPFORM_BENCH=OFF
if [ -x scripts/e2e.sh ]; then
  bash scripts/e2e.sh build/ci
fi
