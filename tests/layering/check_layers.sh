#!/usr/bin/env bash
# The layers keep their direction: engine/ includes nothing of the game, the application or the
# platform; the game's folders include neither the platform nor the application.
#   check_layers.sh [SOURCE_DIR]   lists every upward include and exits 1 if there is one
set -euo pipefail
ROOT="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$ROOT"
GAME="core player level ui audio_fx util"
status=0
# forbid LAYER_DIRS... -- FORBIDDEN_TOP_FOLDERS...
forbid() {
    local dirs=() banned=() seen_sep=0 d
    for d in "$@"; do
        if [ "$d" = "--" ]; then seen_sep=1; elif [ $seen_sep -eq 0 ]; then dirs+=("$d"); else banned+=("$d"); fi
    done
    local pattern
    pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<]($(IFS='|'; echo "${banned[*]}"))/"
    local found
    found=$(grep -rnE --include='*.h' --include='*.cpp' "$pattern" "${dirs[@]}" || true)
    if [ -n "$found" ]; then
        echo "upward include from ${dirs[*]} into ${banned[*]}:" >&2
        echo "$found" >&2
        status=1
    fi
}
# shellcheck disable=SC2086
forbid engine -- $GAME app platform
# shellcheck disable=SC2086
forbid $GAME -- app platform
[ $status -eq 0 ] && echo "layers: engine and game include nothing above them"
exit $status
