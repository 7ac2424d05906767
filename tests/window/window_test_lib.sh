# Sourced by the window tests: under a virtual X server (the script runs itself again inside
# xvfb-run), with a scratch folder WORK and the game's pid GAME_PID cleaned up at exit.
#   source window_test_lib.sh "$0" "$@"
# Exits 77 (skipped) when xvfb-run or xdotool is not installed.
if [ -z "${HAIRWHIP_UNDER_XVFB:-}" ]; then
    for tool in xvfb-run xdotool; do
        command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
    done
    export HAIRWHIP_UNDER_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
fi

WORK="$(mktemp -d)"
GAME_PID=
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "--- game's stderr:"; tail -n 20 "$WORK/err.txt"
    exit 1
}
# wait_for SECONDS COMMAND...: retries the command every tenth of a second.
wait_for() {
    local tries=$(($1 * 10)); shift
    for _ in $(seq "$tries"); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    return 1
}
