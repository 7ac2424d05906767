#!/usr/bin/env bash
# Builds the fuzz targets of the game's file readers with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) and runs each for a while on a seed corpus made from the real
# content and the committed seeds. Any crash fails the run; its input is kept in
# build-fuzz/artifacts/<target>/ for a table test row.
#   tools/fuzz/run.sh [seconds per target, default 60] [target ...]
#   FUZZ_JOBS=4 runs the targets side by side instead of one after another.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../common.sh"
ensure_packages
SECONDS_EACH="${1:-60}"
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(fuzz_settings fuzz_scene_file fuzz_asset_loaders fuzz_input_script fuzz_level_layout)
BUILD="$ROOT/build-fuzz"

FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g -O1"
LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$FLAGS" -DHAIRWHIP_FUZZ=ON -DHAIRWHIP_TESTS=OFF -DHAIRWHIP_BENCH=OFF \
    "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD" -j"$JOBS" --target "${TARGETS[@]}"

# Seeds: the committed ones, the game's own content, the recorded plays of the tests.
seed() {  # seed TARGET FILE [PREFIX-BYTE]
    local dir="$BUILD/corpus/$1"
    mkdir -p "$dir"
    local name
    name="$(basename "$2")"
    if [ $# -ge 3 ]; then
        { printf "\\x$3"; cat "$2"; } > "$dir/seed-$3-$name"
    else
        cp "$2" "$dir/seed-$name"
    fi
}
shopt -s nullglob
for f in "$ROOT"/tools/fuzz/seeds/settings/*; do seed fuzz_settings "$f"; done
for f in "$ROOT"/content/scenes/*.json "$ROOT"/content/templates/*.json "$ROOT"/content/templates/*/*.json \
         "$ROOT"/content/levels/*.json; do
    [ "$(stat -c %s "$f")" -le 100000 ] && seed fuzz_scene_file "$f"
done
for f in "$ROOT"/content/animation/*.controller.json; do seed fuzz_asset_loaders "$f" 00; done
for f in "$ROOT"/content/timelines/*.timeline.json; do seed fuzz_asset_loaders "$f" 01; done
for f in "$ROOT"/content/materials/*.material.json; do seed fuzz_asset_loaders "$f" 02; done
for f in "$ROOT"/content/sounds/*.clip.json; do seed fuzz_asset_loaders "$f" 03; done
for f in $(ls -S -r "$ROOT"/content/sounds/*.wav 2>/dev/null | head -3); do seed fuzz_asset_loaders "$f" 04; done
for f in "$ROOT"/tools/fuzz/seeds/input_script/* "$ROOT"/content/replays/*.json "$ROOT"/tests/web/replays/*.json; do
    seed fuzz_input_script "$f"
done

for f in "$ROOT"/content/levels/*.txt "$ROOT"/tools/fuzz/seeds/level_layout/*; do seed fuzz_level_layout "$f"; done

run_one() {
    local target="$1"
    mkdir -p "$BUILD/corpus/$target" "$BUILD/artifacts/$target"
    echo "== $target for ${SECONDS_EACH}s"
    local status=0
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$BUILD/tools/fuzz/$target" "$BUILD/corpus/$target" -dict="$ROOT/tools/fuzz/json.dict" \
        -max_total_time="$SECONDS_EACH" -max_len=100000 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$BUILD/artifacts/$target/" > "$BUILD/$target.log" 2>&1 || status=$?
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb|^#[0-9]+.*DONE" "$BUILD/$target.log" | sed "s/^/   $target /" || true
    if [ $status -ne 0 ]; then
        echo "!! $target failed (exit $status); see $BUILD/$target.log and $BUILD/artifacts/$target/"
        tail -40 "$BUILD/$target.log"
    fi
    return $status
}

failed=0
if [ "${FUZZ_JOBS:-1}" -gt 1 ]; then
    pids=()
    for t in "${TARGETS[@]}"; do run_one "$t" & pids+=($!); done
    for p in "${pids[@]}"; do wait "$p" || failed=1; done
else
    for t in "${TARGETS[@]}"; do run_one "$t" || failed=1; done
fi
exit $failed
