#!/usr/bin/env bash
# The browser build, run headless under node, must play exactly like the native build: for each
# input script (tests/web/replays, and the level's own replays in content/replays), a play the
# native build records, and a few autoplay runs, the exit code, the summary (without its wall
# time) and the trace must be the same, byte for byte.
#   node_replay_test.sh NATIVE_GAME WEB_BUILD_DIR
# WEB_BUILD_DIR is built already (tools/run-web-tests.sh builds it once for all the browser
# build's tests). Exit 77 (skipped) without node.
set -euo pipefail
native="$(realpath "$1")"
web="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
command -v node >/dev/null || { echo "skipped: node is not installed"; exit 77; }
[ -f "$web/app.js" ] || { echo "no browser build in $web (bash tools/run-web.sh --build-only makes it)"; exit 1; }

export NODE_PATH=/usr/share/nodejs
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
# compare NAME ARGS...: one run of each build in its own data folder.
compare() {
    local name="$1"
    shift
    local side
    for side in native web; do
        mkdir -p "$work/$side-$name"
        local cmd=("$native")
        [ "$side" = web ] && cmd=(node "$(realpath "$web")/app.js")
        local rc=0 dir="$work/$side-$name"
        # From the source folder, where the game finds its content.
        (cd "$root" && "${cmd[@]}" --headless "$@" --data-dir "$dir/data" --trace "$dir/trace.jsonl" \
            >"$dir/out.txt" 2>"$dir/err.txt") || rc=$?
        echo "$rc" >"$dir/rc"
        sed 's/,"wallSeconds":[-+.0-9eE]*//' "$dir/out.txt" >"$dir/summary"
    done
    local n="$work/native-$name" w="$work/web-$name" ok=1
    cmp -s "$n/rc" "$w/rc" || { echo "$name: exit codes differ: native $(cat "$n/rc"), web $(cat "$w/rc")"; ok=0; }
    cmp -s "$n/summary" "$w/summary" || { echo "$name: summaries differ"; diff "$n/summary" "$w/summary" || true; ok=0; }
    if ! cmp -s "$n/trace.jsonl" "$w/trace.jsonl"; then
        echo "$name: traces differ (first difference below)"
        diff "$n/trace.jsonl" "$w/trace.jsonl" | head -6 || true
        ok=0
    fi
    if [ "$(cat "$n/rc")" != 0 ] || [ ! -s "$n/trace.jsonl" ]; then
        echo "$name: the native run failed (exit $(cat "$n/rc")) or wrote no trace:"
        tail -5 "$n/err.txt"
        ok=0
    fi
    if [ "$ok" = 1 ]; then
        echo "$name: same ($(wc -l <"$n/trace.jsonl") trace lines) $(cat "$n/summary")"
    else
        failures=$((failures + 1))
    fi
}

for script in "$here"/replays/*.json "$root"/content/replays/*.json; do
    [ -f "$script" ] || continue
    compare "$(basename "$script" .json)" --input "$script"
done
# A play recorded by the native build today (the bot's, with its frame times) replays the same
# under node as natively.
(cd "$root" && "$native" --headless --autoplay --seed 4 --fps 50 --record "$work/native-recording.json" \
    --data-dir "$work/recording-data" >/dev/null 2>&1) || { echo "the native build could not record a play"; exit 1; }
compare native-recording --input "$work/native-recording.json"
# A kept best run, as a shared run's text, watches the same in both builds; raced as a ghost,
# the run beside it comes out the same in both.
(cd "$root" && "$native" --headless --input content/replays/end_scene_5.json --data-dir "$work/best-data" \
    >/dev/null 2>&1) || { echo "the native build could not keep a best run"; exit 1; }
shared="$(cd "$root" && "$native" --share "$work/best-data/best_run.json")"
compare shared-run --watch "$shared"
for side in native web; do
    mkdir -p "$work/$side-ghost-race/data"
    cp "$work/best-data/best_run.json" "$work/$side-ghost-race/data/"
done
compare ghost-race --input "$root/content/replays/end_scene_3.json"
compare autoplay-60fps --autoplay --seed 7
compare autoplay-30fps --autoplay --seed 2 --fps 30

# A broken script: both builds catch the error and say the same (the browser build's catches
# work only when it is built with exceptions on).
echo '{"events": [{"t": 1, "down": [1]}]}' >"$work/broken.json"
rc_native=0 rc_web=0
(cd "$work" && "$native" --headless --input broken.json --data-dir data >/dev/null 2>native-err.txt) || rc_native=$?
(cd "$work" && node "$(realpath "$web")/app.js" --headless --input broken.json --data-dir data >/dev/null 2>web-err.txt) ||
    rc_web=$?
if [ "$rc_native" = 0 ] || [ "$rc_native" != "$rc_web" ] || ! cmp -s "$work/native-err.txt" "$work/web-err.txt"; then
    echo "broken script: native exit $rc_native, web exit $rc_web; messages:"
    cat "$work/native-err.txt" "$work/web-err.txt"
    failures=$((failures + 1))
else
    echo "broken script: both exit $rc_native with: $(cat "$work/native-err.txt")"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures run(s) differ between the native and the browser build"
    exit 1
fi
