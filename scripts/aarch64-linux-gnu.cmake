# CMake toolchain for 64-bit ARM Linux with Debian's cross compiler and the arm64 libraries of
# Debian's multiarch archive (/usr/lib/aarch64-linux-gnu). Programs built with it run on this
# machine under qemu-user: CMake runs the tests (and Google Test's discovery) through it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# pkgconf's cross personality reads the arm64 .pc files only
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")
# The programs load Debian's arm64 C library and C++ runtime (libc6:arm64, libstdc++6:arm64) from
# the multiarch folders, the loader as /lib/ld-linux-aarch64.so.1, so qemu needs no -L prefix.
# (With "-L /usr/aarch64-linux-gnu", qemu 7.2's forked children spin forever.)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
