#!/bin/sh
# The full kill test: 1,000 SIGKILLs at random moments of the game's first launch and of play
# that writes settings, the settings store checked after each one. Extra options go to the
# program (--cycles N, --seed N, --max-delay-ms N, --slow-disk-us N, --dir DIR, --verbose).
# Takes about ten minutes; ./test runs a short set of 40.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BW_BUILD:-$root/build}
BW_TARGETS="brackenwade-killtest assets" "$root/scripts/build.sh" "$build"
exec "$build/tools/killtest/brackenwade-killtest" --cycles 1000 --seed 1 --max-delay-ms 1000 "$@"
