#!/usr/bin/env bash
# Formats the C++ sources of the repository with .clang-format.
#   tools/format.sh           format every tracked .cpp and .h in place
#   tools/format.sh --check   change nothing; list the files that are not formatted, exit 1 if any
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
command -v clang-format >/dev/null || { echo "format.sh: needs clang-format (Debian: clang-format)" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    bad=()
    for f in "${files[@]}"; do
        clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
    done
    if [ ${#bad[@]} -gt 0 ]; then
        printf 'not formatted (run tools/format.sh): %s\n' "${bad[@]}" >&2
        exit 1
    fi
    echo "format: ${#files[@]} files formatted"
else
    printf '%s\0' "${files[@]}" | xargs -0 -n 32 -P "${JOBS:-4}" clang-format -i
fi
