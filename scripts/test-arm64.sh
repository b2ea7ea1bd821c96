#!/bin/sh
# The portability check a phone build needs: builds the engine, the game and their headless
# unit tests for 64-bit ARM with Debian's cross compiler (warnings as errors, as everywhere),
# and runs the tests under qemu-user. ARM's plain char is unsigned and its floating-point code
# differs from x86-64's; these tests catch what that breaks.
#   scripts/test-arm64.sh [BUILD_DIR]      (default build-arm64/)
# The tests read the pictures and fonts that a native build generates: BW_ASSETS names that
# folder (default build/assets, made here first when missing).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-arm64}
assets=${BW_ASSETS:-$root/build/assets}
jobs=$(nproc 2>/dev/null || echo 1)
[ "$jobs" -gt 4 ] && jobs=4

for tool in aarch64-linux-gnu-g++ qemu-aarch64 aarch64-linux-gnu-pkg-config; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "test-arm64: $tool not found; scripts/deps.sh installs it" >&2
        exit 1
    fi
done
if [ ! -f "$assets/.assetgen.stamp" ]; then
    echo "test-arm64: generating the assets natively in $root/build"
    BW_TARGETS=assets "$root/scripts/build.sh" "$root/build"
fi

start=$(date +%s)
cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/scripts/aarch64-linux-gnu.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g" \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" -DBW_HEADLESS_ONLY=ON -DBW_BENCH=OFF \
    -DBW_DISPLAY_TESTS=OFF -DBW_PREBUILT_ASSET_DIR="$assets"
cmake --build "$dir" -j "$jobs"
built=$(date +%s)
(cd "$dir" && ctest --output-on-failure -j "$jobs")
done_at=$(date +%s)
echo "test-arm64: build $((built - start)) s, tests under qemu $((done_at - built)) s, with $jobs jobs"
