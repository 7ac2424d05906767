#!/usr/bin/env bash
# Installs what the tests need, builds them and runs them with ctest.
#   --sanitize   build and run under AddressSanitizer and UndefinedBehaviorSanitizer instead
source "$(dirname "$0")/common.sh"
ensure_packages
if [ "${1:-}" = "--sanitize" ]; then
    build_tree build-asan Debug -DHAIRWHIP_SANITIZE=ON -DHAIRWHIP_BENCH=OFF
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    ctest --test-dir "$ROOT/build-asan" -j"$JOBS" --output-on-failure
else
    build_tree build-tests RelWithDebInfo -DHAIRWHIP_BENCH=ON
    ctest --test-dir "$ROOT/build-tests" -j"$JOBS" --output-on-failure
fi
