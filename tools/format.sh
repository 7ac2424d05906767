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
    # clang-format names each place that would change as "FILE:LINE:COL: error: ..."; each batch
    # filters its own output, so that batches running side by side write whole lines.
    bad=$(printf '%s\0' "${files[@]}" | xargs -0 -n 32 -P "${JOBS:-4}" sh -c \
        'clang-format --dry-run --Werror "$@" 2>&1 | grep -o "^[^ :]*:[0-9]*:[0-9]*: error" | cut -d: -f1 | sort -u' sh |
        sort -u || true)
    if [ -n "$bad" ]; then
        echo "not formatted (run tools/format.sh):" >&2
        echo "$bad" >&2
        exit 1
    fi
    echo "format: ${#files[@]} files formatted"
else
    printf '%s\0' "${files[@]}" | xargs -0 -n 32 -P "${JOBS:-4}" clang-format -i
fi
