#!/usr/bin/env bash
# Builds the browser build (WebAssembly, WebGL 2, WebAudio) into build-web and serves it on
# http://127.0.0.1:8080 (this machine only). Installs Emscripten first when run as root.
#   --build-only   build, do not serve
#   --port N       serve on another port
source "$(dirname "$0")/common.sh"
build_only=0
port=8080
while [ $# -gt 0 ]; do
    case "$1" in
        --build-only) build_only=1 ;;
        --port) port="$2"; shift ;;
        *) echo "run-web.sh: unknown option $1 (use --build-only, --port N)" >&2; exit 2 ;;
    esac
    shift
done
ensure_packages "$ROOT/tools/web-packages.txt"
command -v node >/dev/null || { echo "run-web.sh: the browser build needs node (nodejs)" >&2; exit 1; }
# Debian's emcc finds its node modules (acorn) only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
emcmake cmake -S "$ROOT" -B "$ROOT/build-web" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
cmake --build "$ROOT/build-web" -j"$JOBS"
echo "What a phone downloads:"
web_sizes "$ROOT/build-web"
if [ "$build_only" = 1 ]; then exit 0; fi
exec node "$ROOT/tools/web-serve.js" "$ROOT/build-web" "$port"
