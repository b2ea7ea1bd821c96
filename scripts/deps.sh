#!/bin/sh
# Installs the Debian packages the build and the tests need; quick when they are all there.
set -eu

PACKAGES="build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
libsdl2-mixer-dev libsqlite3-dev libcairo2-dev libmp3lame-dev librapidxml-dev nlohmann-json3-dev
libgtest-dev libgmock-dev googletest libbenchmark-dev fonts-liberation2 xvfb xauth xdotool python3
python3-matplotlib python3-numpy default-jdk-headless clang libclang-rt-14-dev llvm valgrind"

# The ARM64 check (scripts/test-arm64.sh): the cross compiler, qemu to run its programs, and the
# arm64 builds of the libraries the engine, the game and their unit tests link.
ARM64_PACKAGES="g++-aarch64-linux-gnu qemu-user libc6:arm64 libstdc++6:arm64 libgtest-dev:arm64
libsqlite3-dev:arm64 libsdl2-ttf-dev:arm64"

# The browser build (emcc, offline) and the header-only libraries it shares with the desktop.
# The asset packages: the font cut to the glyphs the game draws (pyftsubset) and the compressed
# copies of the text files and the wasm (brotli).
WEB_PACKAGES="emscripten libstb-dev fonttools brotli"
# The browser tests (scripts/test-web.sh): headless Chromium driven through Selenium, pictures
# compared with PIL.
WEB_PACKAGES="$WEB_PACKAGES chromium chromium-driver python3-selenium python3-pil python3-brotli python3-fonttools"

# The desktop game's install and Debian package (scripts/package.sh) and their tests
# (tests/install/): the desktop entry's and the metainfo's validators, lintian, dpkg-shlibdeps
# (dpkg-dev, with objdump from binutils) and PIL to compare the shots.
INSTALL_PACKAGES="desktop-file-utils appstream lintian dpkg-dev binutils python3-pil"

native=$(dpkg --print-architecture)
# A plain name means the machine's own architecture (or an architecture-free package): once
# arm64 is added, dpkg lists a library installed for both architectures twice.
installed() {
    case $1 in
        *:*) dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -qx 'install ok installed' ;;
        *) dpkg-query -W -f='${Status} ${Architecture}\n' "$1" 2>/dev/null |
               grep -qxE "install ok installed ($native|all)" ;;
    esac
}

missing=""
for p in $PACKAGES $ARM64_PACKAGES $WEB_PACKAGES $INSTALL_PACKAGES; do
    installed "$p" || missing="$missing $p"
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
# the arm64 libraries come from Debian's multiarch archive; the update below fetches its index
if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    $as_root dpkg --add-architecture arm64
fi
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
