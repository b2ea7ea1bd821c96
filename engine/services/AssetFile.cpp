/*
 * Checks asset paths before opening them and reads whole files through POSIX calls. Both public
 * functions go through openAsset, which separates two failures: an empty reason means nothing is
 * there and stays silent, a filled one goes to reportOnce. That function keeps a process-wide set
 * of reported paths behind a mutex.
 */
#include "engine/services/AssetFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

namespace engine {

namespace {

void reportOnce(const std::string& fullPath, const std::string& why) {
    static std::mutex guard;
    static std::set<std::string> reported;
    std::lock_guard<std::mutex> lock(guard);
    // The insert doubles as the test: for a path already in the set, second is false. The path
    // alone is the key, so a later, different reason for it is not printed.
    if (!reported.insert(fullPath).second) return;
    std::fprintf(stderr, "assets: %s %s; it is left out, as a missing asset would be\n", fullPath.c_str(),
                 why.c_str());
}

// -1 with `why` set when the path holds something that is not a readable file; -1 with `why`
// empty when nothing is there.
int openAsset(const std::string& fullPath, std::string& why) {
    struct stat st;
    if (stat(fullPath.c_str(), &st) != 0) {
        // ENOTDIR also counts as missing: it arises when a parent in the path is a plain file, as
        // in a.png/b.png.
        if (errno != ENOENT && errno != ENOTDIR)
            why = std::string("cannot be looked at: ") + std::strerror(errno);
        return -1;
    }
    if (S_ISDIR(st.st_mode)) {
        why = "is a folder, not a file";
        return -1;
    }
    // Tested before open, because opening a FIFO for reading would block until a writer appears.
    if (!S_ISREG(st.st_mode)) {
        why = "is not a regular file";
        return -1;
    }
    const int fd = open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) why = std::string("cannot be opened: ") + std::strerror(errno);
    return fd;
}

}  // namespace

bool isReadableAssetFile(const std::string& fullPath) {
    std::string why;
    const int fd = openAsset(fullPath, why);
    if (fd < 0) {
        if (!why.empty()) reportOnce(fullPath, why);
        return false;
    }
    close(fd);
    return true;
}

std::string readAssetFile(const std::string& fullPath) {
    std::string why;
    const int fd = openAsset(fullPath, why);
    if (fd < 0) {
        if (!why.empty()) reportOnce(fullPath, why);
        return "";
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            content.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            reportOnce(fullPath, std::string("cannot be read: ") + std::strerror(errno));
            // Drops the chunks read so far, so a caller gets the whole file or nothing, not a
            // truncated asset.
            content.clear();
            break;
        }
    }
    close(fd);
    return content;
}

}  // namespace engine
