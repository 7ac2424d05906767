#!/usr/bin/env bash
# The README's contact sheets of three whole runs, each a sheet of the run (a frame every 2 s)
# and a sheet of its finale (every 0.25 s from the finish line's approach to the result):
#   docs/idle-*.png       a player who holds the finger still in the middle lane, never letting go
#   docs/middling-*.png   a middling play (an input script; default content/replays/end_scene_3_human.json)
#   docs/winning-*.png    the autoplay bot (the best end scene)
#   tools/look-sheets.sh [BUILD_DIR] [MIDDLING_SCRIPT]
# BUILD_DIR defaults to build-tests. The three plays run side by side; each takes a few minutes,
# as every captured frame is read back from the offscreen renderer. Needs ImageMagick.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-tests}"
middling="${2:-$root/content/replays/end_scene_3_human.json}"
game="$build/hairwhip"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Holds still from the first press to the end: the finger never moves and never lets go. The
# script ends at 90 s, a few seconds into the result screen, so the sheet ends there too.
cat > "$work/idle-input.json" <<'JSON'
{"events": [{"t": 0, "press": "StartButton"}, {"t": 0.5, "down": [540, 700]}, {"t": 90, "drag": [0, 0]}]}
JSON

play() {  # name, options...
    local name="$1"
    shift
    "$game" --headless "$@" --frames "$work/$name" --every 0.25 --data-dir "$work/$name-data" --max-seconds 150 \
        > "$work/$name-summary.json" 2> "$work/$name.log" || { echo "$name: the play failed:" >&2; tail -3 "$work/$name.log" >&2; }
}
play idle --input "$work/idle-input.json" &
play middling --input "$middling" &
play winning --autoplay &
wait

for name in idle middling winning; do
    frames=("$work/$name"/frame_*.png)
    mkdir -p "$work/$name-run" "$work/$name-finale"
    # The run: every eighth frame (2 s), and the last.
    for ((i = 0; i < ${#frames[@]}; i += 8)); do cp "${frames[$i]}" "$work/$name-run/"; done
    cp "${frames[-1]}" "$work/$name-run/"
    # The finale: 7 s of frames up to the first of the result screen (its panel's colour at the
    # screen's centre), found walking back from the last frame.
    result=${#frames[@]}
    for ((i = ${#frames[@]} - 1; i >= 0; i--)); do
        [ "$(convert "${frames[$i]}" -crop 1x1+540+900 -format '%[pixel:p{0,0}]' info:)" = "srgba(33,38,74,1)" ] || break
        result=$i
    done
    for ((i = result > 28 ? result - 28 : 0; i <= result && i < ${#frames[@]}; i++)); do
        cp "${frames[$i]}" "$work/$name-finale/"
    done
    bash "$root/tools/contact-sheet.sh" "$work/$name-run" "$root/docs/$name-sheet.png" 12 1600
    bash "$root/tools/contact-sheet.sh" "$work/$name-finale" "$root/docs/$name-finale.png" 10 1600
    echo "$name: $(cat "$work/$name-summary.json")"
done
