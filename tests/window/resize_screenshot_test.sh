#!/usr/bin/env bash
# The window resized under a virtual X server: the game screen follows the new shape, drawn
# straight into the window when it fills it and offscreen inside bars when the shape is too far
# from the play's. A screenshot (F2) after each resize must have the game screen's size in window
# pixels and show the start screen (not a black frame).
#   resize_screenshot_test.sh HAIRWHIP_BINARY
# Exits 77 (skipped) when xvfb-run or xdotool is not installed.
set -u
GAME="$1"
source "$(dirname "$0")/window_test_lib.sh" "$0" "$@"
shots() { ls "$WORK/data"/screenshot-*.png 2>/dev/null | wc -l; }
has_shots() { [ "$(shots)" -ge "$1" ]; }
# png_size FILE: "WIDTH HEIGHT" from the PNG header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4, $5 * 16777216 + $6 * 65536 + $7 * 256 + $8 }'; }

"$GAME" --data-dir "$WORK/data" >"$WORK/out.txt" 2>"$WORK/err.txt" &
GAME_PID=$!
wait_for 30 xdotool search --name '^HairWhip$' || fail "no window titled HairWhip"
WID=$(xdotool search --name '^HairWhip$' | head -n 1)

# WIDTH HEIGHT EXPECTED_WIDTH EXPECTED_HEIGHT: a wide window the screen follows; a strip far wider
# than four plays side by side, which keeps bars left and right.
n=0
for shape in "600 500 600 500" "1200 100 225 100"; do
    set -- $shape
    xdotool windowsize "$WID" "$1" "$2"
    sleep 1
    xdotool key --window "$WID" F2
    n=$((n + 1))
    wait_for 20 has_shots "$n" || fail "no screenshot after resizing to $1 x $2"
    shot=$(ls -t "$WORK/data"/screenshot-*.png | head -n 1)
    size=$(png_size "$shot")
    [ "$size" = "$3 $4" ] || fail "the screenshot of a $1 x $2 window is $size, not $3 $4"
    if command -v convert >/dev/null; then
        mean=$(convert "$shot" -colorspace gray -format '%[fx:mean]' info:)
        awk -v m="$mean" 'BEGIN { exit !(m > 0.1) }' || fail "the screenshot of a $1 x $2 window is dark ($mean)"
    fi
    echo "window $1 x $2: screenshot $size"
done
xdotool key --window "$WID" Escape 2>/dev/null  # the window may be gone before the key comes up
wait_for 15 bash -c "! kill -0 $GAME_PID" || fail "Esc did not quit"
wait "$GAME_PID"; rc=$?; GAME_PID=
[ "$rc" -eq 0 ] || fail "the game exited with $rc"
echo "PASS"
