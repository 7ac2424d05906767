#!/usr/bin/env bash
# The browser build's tests (CI runs them after the native ones). Installs Emscripten and Chromium
# first when run as root, builds the browser build (build-web) and the native game (build-tests),
# then:
#   1. replays recorded runs under node and compares them with the native build, byte for byte;
#   2. plays the page by touch in a phone-sized headless Chromium (tests/web/browser_test.js),
#      replays that play natively and under node, and reloads the page for the coin total;
#   3. the web app (tests/web/web_app_test.js): the loading bar, install criteria, compressed and
#      validated files, an offline reload that plays, a hidden page, a lost GL context, the
#      message without WebGL 2;
#   4. opens a shared run's address in Chromium and watches it to the native build's summary
#      and trace (tests/web/shared_run_test.js).
# Screenshots of the canvas and the page's recording go to build-web/test-out.
source "$(dirname "$0")/common.sh"
ensure_packages
ensure_packages "$ROOT/tools/web-packages.txt"
ensure_packages "$ROOT/tools/web-test-packages.txt"
for tool in node npm; do
    command -v "$tool" >/dev/null || { echo "run-web-tests.sh: the browser tests need $tool (nodejs)" >&2; exit 1; }
done
export NODE_PATH=/usr/share/nodejs
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

start=$SECONDS
emcmake cmake -S "$ROOT" -B "$ROOT/build-web" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$ROOT/build-web" -j"$JOBS"
echo "browser build: $((SECONDS - start)) s; what a phone downloads:"
web_sizes "$ROOT/build-web"
# The native game of the native tests' build, as it is configured (CI built it just before): a
# different configuration here would build it all again.
if [ ! -f "$ROOT/build-tests/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$ROOT/build-tests" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHAIRWHIP_BENCH=ON "${launcher[@]}" >/dev/null
fi
cmake --build "$ROOT/build-tests" -j"$JOBS" --target hairwhip

echo "== replays under node against the native build"
bash "$ROOT/tests/web/node_replay_test.sh" "$ROOT/build-tests/hairwhip" "$ROOT/build-web"

echo "== the page played by touch in Chromium"
(cd "$ROOT/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
node "$ROOT/tests/web/browser_test.js" "$ROOT/build-web" "$ROOT/build-web/test-out" "$ROOT/build-tests/hairwhip"
echo "== the web app: loading, install, offline, hidden page, lost context, no WebGL 2"
node "$ROOT/tests/web/web_app_test.js" "$ROOT/build-web" "$ROOT/build-web/test-out"
echo "== a shared run's address watched in Chromium"
node "$ROOT/tests/web/shared_run_test.js" "$ROOT/build-web" "$ROOT/build-tests/hairwhip"
echo "browser tests: $((SECONDS - start)) s in all"
