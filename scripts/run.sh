#!/usr/bin/env bash
# The main job: installs, builds, and starts the web playground on the built-in server database;
# it prints the address to open. `run.sh task` writes the report task of the combined sample
# report instead; the first argument is any repform command.
# Only the command writes to stdout: the installer and the build report on stderr or nowhere.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh >&2
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DREPFORM_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target repform >/dev/null
# The first argument is the command (default serve); any further ones are its options.
command=${1:-serve}
[ $# -gt 0 ] && shift
case "$command" in
  kinds | session | serve) exec build/release/repform "$command" "$@" ;;
  *) exec build/release/repform "$command" samples/all_editors.xml "$@" ;;
esac
