#!/bin/sh
# Runs the browser tests (tests/web/): headless Chromium through Selenium on the built page,
# served on 127.0.0.1, against the native sim. test-web.sh [WEB_DIR] [NATIVE_DIR] (defaults
# build-web/ and build/); each test module runs in its own Chromium, up to two modules at once
# (BW_WEB_JOBS). BW_CHROMIUM and BW_CHROMEDRIVER name the browser and its driver when they are
# not on PATH; BW_WEB_OUT keeps the pictures the tests compare.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
web=$(cd "${1:-$root/build-web}" && pwd)
native=$(cd "${2:-$root/build}" && pwd)
export BW_WEB_SITE="$web/site"
export BW_SIM="$native/tools/sim/brackenwade-sim"
export BW_ASSETS="$native/assets"
for need in "$BW_WEB_SITE/index.html" "$BW_WEB_SITE/sw.js" "$BW_SIM" "$BW_ASSETS/arial.ttf"; do
    [ -e "$need" ] || { echo "test-web: $need is missing (build the web and native builds first)" >&2; exit 1; }
done
# Debian's Selenium is for Debian's python3: a python3 of another install may lack it
python=python3
if ! "$python" -c "import selenium, PIL, numpy" 2>/dev/null; then python=/usr/bin/python3; fi
"$python" -c "import selenium, PIL, numpy" || { echo "test-web: python3-selenium, python3-pil and python3-numpy are needed (scripts/deps.sh)" >&2; exit 1; }

logs=$(mktemp -d "${TMPDIR:-/tmp}/bw-test-web.XXXXXX")
trap 'rm -rf "$logs"' EXIT
cd "$root/tests/web"
# shellcheck disable=SC2012
ls test_*.py | sed 's/\.py$//' | xargs -P "${BW_WEB_JOBS:-2}" -I{} sh -c \
    'started=$(date +%s); if "$0" -m unittest {} >"$1/{}.log" 2>&1; then r=ok; else r=FAILED; touch "$1/{}.failed"; fi;
     echo "test-web: {} $r in $(( $(date +%s) - started )) s"' "$python" "$logs"
failed=0
for f in "$logs"/*.failed; do
    [ -e "$f" ] || continue
    failed=1
    name=$(basename "$f" .failed)
    echo "test-web: ---- $name ----"
    cat "$logs/$name.log"
done
[ "$failed" -eq 0 ] && echo "test-web: all passed"
exit "$failed"
