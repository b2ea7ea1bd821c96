#!/bin/sh
# Builds the fuzzers (clang, ASan + UBSan + libFuzzer, in build-fuzz/) and runs them:
#   scripts/fuzz.sh NAME SECONDS     one fuzzer: plist, config, png, settings_store, web_settings_store or sim
#   scripts/fuzz.sh all SECONDS      each in turn
# New inputs gather in build-fuzz/corpus/NAME (the seeds in fuzz/corpus/NAME are only read);
# a failing input lands in build-fuzz/findings/NAME/ and the script fails. The sim fuzzer plays
# with build/assets when they are there (BW_FUZZ_ASSETS names other ones), else it makes its own.
# FUZZ_DIR names another build folder. FUZZ_NO_BUILD=1 skips the build (to run several fuzzers
# side by side after one build).
# FUZZ_FRESH=1 starts from the seeds alone and keeps nothing new (./test: the same short run
# every time, however much a long run has gathered).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
all="plist config png settings_store web_settings_store sim"
name=${1:-}
seconds=${2:-}
if [ -z "$name" ] || [ -z "$seconds" ]; then
    echo "usage: scripts/fuzz.sh plist|config|png|settings_store|web_settings_store|sim|all SECONDS" >&2
    exit 2
fi
case " $all all " in *" $name "*) ;; *) echo "fuzz: no fuzzer named $name" >&2; exit 2 ;; esac
[ "$name" = all ] && names=$all || names=$name

dir=${FUZZ_DIR:-$root/build-fuzz}
targets=""
for n in $names; do targets="$targets fuzz_$n"; done
assets=${BW_FUZZ_ASSETS:-}
if [ -z "$assets" ] && [ -f "$root/build/assets/arial.ttf" ]; then assets=$root/build/assets; fi
case " $names " in
    *" sim "*) [ -z "$assets" ] && targets="$targets assets" && assets=$dir/assets ;;
esac
if [ -z "${FUZZ_NO_BUILD:-}" ]; then
    mkdir -p "$dir"
    CC=${FUZZ_CC:-clang} CXX=${FUZZ_CXX:-clang++} BW_TARGETS="$targets" \
        "$root/scripts/build.sh" "$dir" -DBW_FUZZ=ON -DBW_BENCH=OFF -DBW_DISPLAY_TESTS=OFF >"$dir/build.log" 2>&1 || {
        tail -40 "$dir/build.log" >&2
        echo "fuzz: the build failed (whole log in $dir/build.log)" >&2
        exit 1
    }
fi

export BW_FUZZ_ASSETS="$assets"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
status=0
for n in $names; do
    corpus=$dir/corpus/$n
    [ -n "${FUZZ_FRESH:-}" ] && corpus=$dir/fresh/$n && rm -rf "$corpus"
    mkdir -p "$corpus" "$dir/findings/$n"
    log=$dir/fuzz-$n.log
    # the sim's inputs are lines of commands: room for many of them
    case $n in sim) max_len=2048 ;; *) max_len=8192 ;; esac
    if (cd "$dir" && "./fuzz/fuzz_$n" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
        -max_len="$max_len" -dict="$root/fuzz/$n.dict" -print_final_stats=1 -artifact_prefix="$dir/findings/$n/" \
        "$corpus" "$root/fuzz/corpus/$n") \
        >"$log" 2>&1; then
        runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
        echo "fuzz: $n ran $seconds s: ${runs:-?} inputs, no finding"
    else
        status=1
        echo "fuzz: $n FOUND A FAULT; input kept in $dir/findings/$n/, log in $log" >&2
        grep -m 20 -E 'ERROR|runtime error|fuzz check failed|SUMMARY|Test unit written' "$log" >&2 || true
    fi
done
exit $status
