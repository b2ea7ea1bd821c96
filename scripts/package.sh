#!/bin/sh
# Builds the desktop game's Debian package: scripts/package.sh [DIR] (default build-package/)
# gives DIR/brackenwade_<version>_<arch>.deb. Only the game, its assets and the files an install
# adds are built, for the prefix /usr, with Debian's hardening flags (dpkg-buildflags with
# hardening=+all); CPack packs `cmake --install`'s files, strips the program and lets
# dpkg-shlibdeps work out the libraries it depends on (cmake/Install.cmake).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-package}
"$root/scripts/deps.sh"

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# CMake reads no CPPFLAGS: the preprocessor's flags (_FORTIFY_SOURCE) go in with the compiler's
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS

BW_TARGETS="brackenwade install_files" "$root/scripts/build.sh" "$dir" -DCMAKE_INSTALL_PREFIX=/usr \
    -DBW_BENCH=OFF -DBW_JVM_TESTS=OFF -DBW_DISPLAY_TESTS=OFF \
    -DCMAKE_C_FLAGS="$CFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS"
(cd "$dir" && cpack -G DEB)
for deb in "$dir"/brackenwade_*.deb; do
    echo "package: $deb ($(du -k "$deb" | cut -f1) KB)"
    echo "package: install it with: sudo apt-get install $deb"
done
