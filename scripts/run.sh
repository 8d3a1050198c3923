#!/usr/bin/env bash
# The main job: installs, builds, and runs the demo host on the combined sample report with the
# built-in server database, printing the report task it writes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DREPFORM_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target repform >/dev/null
# The first argument is the command (default task); any further ones are its options.
command=${1:-task}
[ $# -gt 0 ] && shift
case "$command" in
  kinds | session | serve) exec build/release/repform "$command" "$@" ;;
  *) exec build/release/repform "$command" samples/all_editors.xml "$@" ;;
esac
