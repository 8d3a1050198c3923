#!/usr/bin/env bash
# Fails when a tracked C++ file of the project differs from what clang-format makes of it, or
# when a form has lost its one statement a line (clang-format, given a form, reflows it as C++).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t forms < <(git ls-files '*.dfm' 2>/dev/null || find . -name '*.dfm')
if [ ${#forms[@]} -gt 0 ] &&
  grep -nE '^\s*(object|inline|inherited) \w+ :|\S\s+(object|inline|inherited) \w+\s*:|\S\s+end$' \
    "${forms[@]}"; then
  echo "forms above were reflowed: each object, property and end stands on its own line" >&2
  exit 1
fi
mapfile -t files < <(git ls-files '*.h' '*.cpp' 2>/dev/null || find . -name '*.h' -o -name '*.cpp')
[ ${#files[@]} -eq 0 ] && exit 0
clang-format --dry-run --Werror "${files[@]}"
