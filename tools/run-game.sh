#!/usr/bin/env bash
# Installs what the game needs, builds it and runs it: in a window when a display is there,
# otherwise a headless run that plays itself and prints a summary. Extra arguments go to the game.
source "$(dirname "$0")/common.sh"
ensure_packages
build_tree build Release -DHAIRWHIP_TESTS=OFF -DHAIRWHIP_BENCH=OFF
cd "$ROOT"
exec "$ROOT/build/hairwhip" "$@"
