#!/bin/sh
# Builds the browser version: build-web.sh [DIR] (default build-web/); the page lands in
# DIR/site/ (index.html, brackenwade.js, brackenwade.wasm, the asset packages brackenwade-*.data and the page's
# files). The assets are drawn by the native asset generator first (build/assets). Debian's
# emscripten works offline from its own cache (never set EM_CACHE); its JavaScript optimiser
# needs NODE_PATH.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-web}
assets=${BW_WEB_ASSETS:-$root/build/assets}
jobs=$(nproc 2>/dev/null || echo 1)
[ "$jobs" -gt 4 ] && jobs=4
if [ ! -f "$assets/arial.ttf" ] || [ -z "${BW_WEB_ASSETS:-}" ]; then
    BW_TARGETS=assets "$root/scripts/build.sh" "$root/build" >/dev/null
fi
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DBW_WEB_ASSETS="$assets" >/dev/null
cmake --build "$dir" -j "$jobs"
echo "build-web: the page is in $dir/site/"
