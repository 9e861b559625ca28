#!/usr/bin/env bash
# Fails when a committed C++ file differs from what clang-format makes of it
# (the style is .clang-format at the top of the tree).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.cc' '*.hpp')
clang-format --dry-run --Werror "${files[@]}"
