#!/usr/bin/env bash
# Fails when a C++ source or header of the repository deviates from .clang-format, and names
# each file that does. Usage: scripts/check-format.sh [CLANG_FORMAT]
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${1:-clang-format-14}
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
"$clang_format" --dry-run -Werror "${sources[@]}"
echo "check-format: ${#sources[@]} files follow .clang-format"
