#!/usr/bin/env bash
# Plays the game in a real window under a virtual X server, with real X mouse events:
# click PLAY, hold for a second, drag right, release (the whip), then Esc. The trace must show
# the press, the hold, the drag, the whip and the quit, with the player moved off the start.
# The play is recorded, and the recording replays headless to the same summary and trace.
#   xdotool_play_test.sh HAIRWHIP_BINARY
# Exits 77 (skipped) when xvfb-run or xdotool is not installed.
set -u
GAME="$1"
source "$(dirname "$0")/window_test_lib.sh" "$0" "$@"
TRACE="$WORK/trace.jsonl"
in_trace() { grep -q "$1" "$TRACE"; }
# The game time of the first / last trace line matching a pattern (empty when there is none).
first_time() { grep -m 1 "$1" "$TRACE" | grep -o '"time":[0-9.e+-]*' | cut -d: -f2; }
last_time() { grep "$1" "$TRACE" | tail -n 1 | grep -o '"time":[0-9.e+-]*' | cut -d: -f2; }
# held_until T: the game has seen the finger held up to game time T (a hold is raised each frame).
held_until() {
    local t
    t=$(last_time '"PlayerUIControl.OnInputHold"')
    [ -n "$t" ] && awk -v a="$t" -v b="$1" 'BEGIN { exit !(a >= b) }'
}

"$GAME" --trace "$TRACE" --record "$WORK/play.json" --data-dir "$WORK/data" >"$WORK/out.txt" 2>"$WORK/err.txt" &
GAME_PID=$!

# Generous waits: a sanitizer build on a busy machine takes seconds to show its first frame.
wait_for 30 xdotool search --name '^HairWhip$' || fail "no window titled HairWhip"
WID=$(xdotool search --name '^HairWhip$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$WID")"
echo "window $WID: ${WIDTH}x${HEIGHT}"
wait_for 15 in_trace 'onUIINstantiated' || fail "the start screen did not come up"

# PLAY is on the screen's middle line, below the title (at 71% of the height today); clicks
# elsewhere on the start screen do nothing, so try down the line until the level loads.
played=
for percent in 71 66 76 61 81 56 86 51; do
    xdotool mousemove --window "$WID" $((WIDTH / 2)) $((HEIGHT * percent / 100)) click 1
    if wait_for 3 in_trace '"scene":"Game_Scene"'; then played=$percent; break; fi
done
[ -n "$played" ] || fail "no click on the start screen's middle line loaded the level"
sleep 0.5

X=$((WIDTH / 2)); Y=$((HEIGHT * 3 / 4))
xdotool mousemove --window "$WID" "$X" "$Y" mousedown 1
# Held for a second of game time, however long that takes on the clock (a stalled frame counts as
# at most 0.1 s of game time, so on a busy machine a second of the clock is less in the game).
wait_for 60 in_trace '"PlayerUIControl.OnMoveStart"' || fail "holding did not start the run"
run_from=$(first_time '"PlayerUIControl.OnMoveStart"')
wait_for 120 held_until "$(awk -v t="$run_from" 'BEGIN { print t + 1.0 }')" ||
    fail "the game did not see a second of holding (the run started at $run_from s)"
for step in 1 2 3 4 5; do
    xdotool mousemove --window "$WID" $((X + WIDTH * step / 50)) "$Y"
    sleep 0.05
done
wait_for 20 in_trace '"PlayerUIControl.OnInputDrag"' || fail "dragging did not steer"
xdotool mouseup 1
wait_for 10 in_trace '"PlayerWhipControl.OnWhipStart"' || fail "the release did not whip"

# A pause and a resume, which the replay must not notice.
xdotool key --window "$WID" p
sleep 0.3
xdotool key --window "$WID" p
sleep 0.3
xdotool key --window "$WID" Escape
wait_for 15 bash -c "! kill -0 $GAME_PID" || fail "Esc did not quit"
wait "$GAME_PID"; rc=$?; GAME_PID=
[ "$rc" -eq 0 ] || fail "the game exited with $rc"

for name in PlayerUIControl.OnInputDown PlayerUIControl.OnMoveStart PlayerUIControl.OnInputHold \
            PlayerUIControl.OnInputDrag PlayerUIControl.OnInputTap PlayerWhipControl.OnWhipStart; do
    in_trace "\"name\":\"$name\"" || fail "no $name in the trace"
done
quit=$(grep '"kind":"quit"' "$TRACE") || fail "no quit in the trace"
# The player ran forward (z) and was dragged to the right (x).
echo "$quit" | grep -o '"player":\[[^]]*\]' | tr -d '"player:[]' |
    awk -F, '{ exit !($1 > 0.2 && $3 > 1.0) }' || fail "the player did not move: $quit"

# The recording, replayed headless: the same summary (but for the wall time) and the same trace.
"$GAME" --headless --input "$WORK/play.json" --trace "$WORK/replay.jsonl" --data-dir "$WORK/replay-data" \
    >"$WORK/replay-out.txt" 2>"$WORK/replay-err.txt" || fail "the replay failed: $(cat "$WORK/replay-err.txt")"
strip_wall() { sed 's/"wallSeconds":[0-9.e+-]*,//' "$1"; }
[ "$(strip_wall "$WORK/out.txt")" = "$(strip_wall "$WORK/replay-out.txt")" ] ||
    fail "the replay's summary differs: $(cat "$WORK/out.txt") / $(cat "$WORK/replay-out.txt")"
cmp -s "$TRACE" "$WORK/replay.jsonl" ||
    fail "the replay's trace differs from the window's: $(diff "$TRACE" "$WORK/replay.jsonl" | head -n 4)"
echo "PASS: $quit; the recording replays to the same summary and trace ($(wc -l <"$TRACE") lines)"
