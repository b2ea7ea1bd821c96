#include <fcntl.h>
#include <unistd.h>

// Bionic declares getrandom only from API 28, and the app runs from API 21; its arc4random_buf
// (seeded from the kernel, never failing) is there at every level. glibc has getrandom.
#if defined(__ANDROID__)
#include <stdlib.h>
#define BW_RANDOM_ARC4 1
#else
#include <sys/random.h>
#define BW_RANDOM_ARC4 0
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/services/RandomSource.hpp"

namespace engine {

namespace {

bool readAll(int fd, unsigned char* out, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = read(fd, out + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

bool fromUrandom(unsigned char* out, size_t n) {
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = readAll(fd, out, n);
    close(fd);
    return ok;
}

}  // namespace

std::uint32_t OsRandomSource::next32() {
    unsigned char bytes[4] = {};
#if BW_RANDOM_ARC4
    arc4random_buf(bytes, sizeof bytes);
    const size_t got = sizeof bytes;
#else
    size_t got = 0;
    while (got < sizeof bytes) {
        ssize_t r = getrandom(bytes + got, sizeof bytes - got, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) break;
        got += static_cast<size_t>(r);
    }
#endif
    if (got < sizeof bytes && !fromUrandom(bytes, sizeof bytes)) {
        // no source at all: the value is not random, so say so
        std::fprintf(stderr, "random: neither getrandom nor /dev/urandom is available (%s)\n",
                     std::strerror(errno));
    }
    std::uint32_t v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}

}  // namespace engine
