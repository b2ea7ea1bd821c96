#!/bin/sh
# Start-up benchmark of the desktop game: the time from exec to the first frame on the screen,
# over several runs, under a virtual X server (xvfb-run) unless a display is already set.
#   scripts/bench-startup.sh [BUILD_DIR] [RUNS]      (defaults: build, 10)
# Every run starts the game with settings that exist already (a second launch, as players
# have) and no sound device but what the machine offers; the game reports the wall clock of
# its first presented frame when BRACKENWADE_FIRST_FRAME_REPORT is set.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-10}
game=$build/platform/desktop/brackenwade
assets=$build/assets
[ -x "$game" ] || { echo "bench-startup: $game is not built" >&2; exit 1; }

if [ -z "${BW_BENCH_INSIDE:-}" ] && [ -z "${DISPLAY:-}" ]; then
    command -v xvfb-run >/dev/null 2>&1 || { echo "bench-startup: no display and no xvfb-run" >&2; exit 1; }
    BW_BENCH_INSIDE=1 exec xvfb-run -a "$0" "$build" "$runs"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/bw-startup.XXXXXX")
trap 'rm -rf "$work"' EXIT
# the first launch writes the first-launch defaults; it is not counted
"$game" --assets "$assets" --data-dir "$work/data" --shot "$work/warm.png" --after 0.2 >/dev/null 2>&1

i=0
while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%N)
    BRACKENWADE_FIRST_FRAME_REPORT=1 "$game" --assets "$assets" --data-dir "$work/data" \
        --shot "$work/run.png" --after 0.2 2>"$work/log" >/dev/null
    shown=$(sed -n 's/^brackenwade: first frame presented at \([0-9]*\) ns$/\1/p' "$work/log")
    [ -n "$shown" ] || { echo "bench-startup: no first frame reported" >&2; cat "$work/log" >&2; exit 1; }
    echo $(((shown - start) / 1000)) >>"$work/times"
    i=$((i + 1))
done

sort -n "$work/times" | awk -v runs="$runs" '
    { t[NR] = $1 / 1000.0 }
    END {
        printf "exec to first presented frame over %d runs: min %.1f ms, median %.1f ms, max %.1f ms\n",
               runs, t[1], (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2), t[NR]
    }'
