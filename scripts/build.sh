#!/bin/sh
# Configures and builds one out-of-tree build folder: build.sh DIR [cmake options...]
# Release optimisation with debug information and assertions left on. BW_TARGETS, when set,
# names the targets to build instead of all of them.
set -eu
dir=$1
shift
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 1)
[ "$jobs" -gt 4 ] && jobs=4
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" "$@"
if [ -n "${BW_TARGETS:-}" ]; then
    # shellcheck disable=SC2086
    cmake --build "$dir" -j "$jobs" --target $BW_TARGETS
else
    cmake --build "$dir" -j "$jobs"
fi
