#!/usr/bin/env bash
# The playground's end-to-end tests in Chromium: builds repform in the given build folder
# (default build/ci), installs the test's npm packages, runs tests/e2e; screenshots land in
# build/e2e/.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREPFORM_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target repform
# The installation and the run are bounded; one test gets at most two minutes, one step of it
# one (see tests/e2e/playground.js).
(cd tests/e2e && timeout -k 15 300 npm ci --no-audit --no-fund --silent)
cd tests/e2e
REPFORM_BUILD="$build" timeout -k 15 300 node --test --test-concurrency=1 --test-timeout=120000
