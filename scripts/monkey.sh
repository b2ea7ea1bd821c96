#!/bin/sh
# The long random-input run: SESSIONS seeded sessions of EVENTS events each, spread over JOBS
# processes (job j takes seeds FIRST + j, FIRST + j + JOBS, ...). Failing seeds get a shrunk
# reproduction for brackenwade-sim in OUT/seed-N.txt.
#   scripts/monkey.sh [BUILD_DIR]        (default build/, built already)
#   environment: SESSIONS=1000 EVENTS=10000 JOBS=8 FIRST=1 OUT=BUILD_DIR/monkey-long
#                MONKEY_ARGS="--no-shrink" (more options for brackenwade-monkey)
set -eu
build=${1:-build}
sessions=${SESSIONS:-1000}
events=${EVENTS:-10000}
jobs=${JOBS:-8}
first=${FIRST:-1}
out=${OUT:-$build/monkey-long}
monkey=$build/tools/monkey/brackenwade-monkey
if [ ! -x "$monkey" ]; then
    echo "monkey.sh: $monkey not found; build first (scripts/build.sh $build)" >&2
    exit 2
fi
mkdir -p "$out"
rm -f "$out"/job-*.log "$out"/job-*.err "$out"/seed-*.txt

last=$((first + sessions - 1))
started=$(date +%s)
pids=""
j=0
while [ "$j" -lt "$jobs" ] && [ $((first + j)) -le "$last" ]; do
    # shellcheck disable=SC2086
    "$monkey" --seeds "$((first + j))-$last" --stride "$jobs" --events "$events" --out "$out" \
        ${MONKEY_ARGS:-} >"$out/job-$j.log" 2>"$out/job-$j.err" &
    pids="$pids $!"
    j=$((j + 1))
done
status=0
for pid in $pids; do
    wait "$pid" || status=1
done
ended=$(date +%s)

# each job's last line: "monkey: S sessions x E events (R events run): F failing ...; X frames, Y h of game time, W s wall"
summary=$(grep -h "^monkey: .* sessions x " "$out"/job-*.log | awk '
    { s += $2; for (i = 1; i <= NF; i++) {
          if ($i == "(" || $i ~ /^\(/) { r += substr($i, 2) }
          if ($i == "failing" || $i == "failing;") { f += $(i - 1) }
          if ($i == "frames,") { fr += $(i - 1) }
          if ($i == "h") { h += $(i - 1) } } }
    END { printf "%d sessions, %d events run, %d failing, %d frames, %.1f h of game time", s, r, f, fr, h }')
grep -h "^monkey: seed .*: " "$out"/job-*.log | grep -v "shrunk after\|the script below" || true
echo "monkey.sh: $summary; $jobs processes, $((ended - started)) s wall; reproductions in $out"
exit "$status"
