# Shared by the set-up scripts: install missing Debian packages, configure and build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Exported, so that scripts and tests started from here (ctest included) build as wide.
export JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
# The compiler cache, when there is one.
LAUNCHER=()
if command -v ccache >/dev/null; then LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

# ensure_packages [LIST]: the packages of LIST (default tools/packages.txt).
ensure_packages() {
    local list="${1:-$ROOT/tools/packages.txt}" wanted missing=()
    wanted=$(grep -v '^\s*#' "$list" | grep -v '^\s*$')
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -eq 0 ]; then return 0; fi
    if [ "$(id -u)" -ne 0 ]; then
        echo "Missing Debian packages. Install them as root, then run this again:" >&2
        echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

# build_tree DIR BUILD_TYPE [extra cmake args...]
build_tree() {
    local dir="$1" type="$2" generator=()
    shift 2
    # Ninja when there is one (a tree keeps the generator it was first made with).
    if command -v ninja >/dev/null && [ ! -f "$ROOT/$dir/CMakeCache.txt" ]; then generator=(-G Ninja); fi
    # HAIRWHIP_WERROR=ON (CI sets it) makes every warning an error.
    cmake -S "$ROOT" -B "$ROOT/$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE="$type" \
        -DHAIRWHIP_WERROR="${HAIRWHIP_WERROR:-OFF}" "${LAUNCHER[@]}" "$@" >/dev/null
    cmake --build "$ROOT/$dir" -j"$JOBS"
}

# web_sizes DIR: what a phone downloads of the browser build: each file as the build's brotli
# copy (which tools/web-serve.js sends), and gzip-compressed for comparison.
web_sizes() {
    local dir="$1" total=0 totalGz=0 f raw br gz
    for f in index.html app.js app.wasm app.data; do
        [ -f "$dir/$f" ] || continue
        raw=$(stat -c %s "$dir/$f")
        gz=$(gzip -9 -c "$dir/$f" | wc -c)
        br=$gz
        [ -f "$dir/$f.br" ] && br=$(stat -c %s "$dir/$f.br")
        total=$((total + br))
        totalGz=$((totalGz + gz))
        printf '  %-10s %9d bytes, %9d brotli, %9d gzip\n' "$f" "$raw" "$br" "$gz"
    done
    printf '  %-10s %9s        %9d brotli (%s MB), %d gzip\n' total "" "$total" \
        "$(awk -v b="$total" 'BEGIN { printf "%.2f", b / 1048576 }')" "$totalGz"
}
