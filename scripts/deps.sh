#!/bin/sh
# Installs the Debian packages the build and the tests need; quick when they are all there.
set -eu

PACKAGES="build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
libsdl2-mixer-dev libsqlite3-dev libcairo2-dev libmp3lame-dev libtinyxml2-dev nlohmann-json3-dev
libgtest-dev libgmock-dev googletest libbenchmark-dev fonts-liberation2 xvfb xauth python3
clang libclang-rt-14-dev llvm"

missing=""
for p in $PACKAGES; do
    # one line per installed architecture (a package may be there for amd64 and i386)
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -qx "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

echo "deps: installing$missing"
if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "deps: missing packages:$missing; run this as root or install sudo" >&2
    exit 1
fi
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
