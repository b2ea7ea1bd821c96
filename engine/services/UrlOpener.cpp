/*
 * Checks that an address is plain http or https with a host, then either records it or hands it to
 * xdg-open in a detached process. Both openUrl methods call isAllowed first, so a refused address
 * reaches neither the list nor a child. The launching method learns the outcome through a pipe:
 * true means no start error came back, not that a page was shown.
 */
#include "engine/services/UrlOpener.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

bool startsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

}  // namespace

bool UrlOpener::isAllowed(const std::string& url) {
    size_t start;
    if (startsWith(url, "http://")) {
        start = 7;
    } else if (startsWith(url, "https://")) {
        start = 8;
    } else {
        return false;
    }
    // no spaces, no control characters, nothing outside ASCII: a well-formed address is encoded
    for (unsigned char c : url) {
        if (c <= 0x20 || c >= 0x7f) return false;
    }
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Cutting at the last '@' keeps a colon in the user part from being taken for the port's.
    size_t at = authority.rfind('@');
    std::string hostPort = at == std::string::npos ? authority : authority.substr(at + 1);
    std::string host;
    std::string port;
    if (!hostPort.empty() && hostPort[0] == '[') {
        // Colons inside brackets belong to the host: "[::1]:80" gives host "[::1]" and port "80".
        // A close of 1 means empty brackets.
        size_t close = hostPort.find(']');
        if (close == std::string::npos || close == 1) return false;
        host = hostPort.substr(0, close + 1);
        std::string rest = hostPort.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return false;
            port = rest.substr(1);
        }
    } else {
        size_t colon = hostPort.find(':');
        host = hostPort.substr(0, colon);
        if (colon != std::string::npos) port = hostPort.substr(colon + 1);
    }
    if (host.empty()) return false;
    if (host.find_first_of("[]:") != std::string::npos && host[0] != '[') return false;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

bool RecordingUrlOpener::openUrl(const std::string& url) {
    if (!isAllowed(url)) return false;
    m_opened.push_back(url);
    return true;
}

std::vector<std::string> RecordingUrlOpener::takeOpened() {
    std::vector<std::string> taken;
    // The swap empties the list, so each recorded address is handed out once.
    taken.swap(m_opened);
    return taken;
}

// Double fork: the middle child exits at once and is reaped here, so the opener's own process
// is adopted by init and never left a zombie. A close-on-exec pipe tells whether exec worked.
bool SystemUrlOpener::openUrl(const std::string& url) {
    if (!isAllowed(url)) {
        std::fprintf(stderr, "url: refused to open \"%s\" (only http and https addresses are opened)\n",
                     url.c_str());
        return false;
    }
    int status[2];
    if (pipe2(status, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "url: cannot open %s: pipe failed (%s)\n", url.c_str(), std::strerror(errno));
        return false;
    }
    char prog[] = "xdg-open";
    // Copied before the fork, since allocating memory in the child is not async-signal-safe.
    std::string arg = url;
    char* argv[] = {prog, &arg[0], nullptr};

    pid_t middle = fork();
    if (middle < 0) {
        int err = errno;
        close(status[0]);
        close(status[1]);
        std::fprintf(stderr, "url: cannot open %s: fork failed (%s)\n", url.c_str(), std::strerror(err));
        return false;
    }
    if (middle == 0) {
        // only async-signal-safe calls from here on
        close(status[0]);
        pid_t opener = fork();
        if (opener == 0) {
            int devnull = open("/dev/null", O_RDONLY);
            if (devnull >= 0) {
                dup2(devnull, STDIN_FILENO);
                // If stdin was closed, open may return descriptor 0 itself, which must then stay
                // open.
                if (devnull != STDIN_FILENO) close(devnull);
            }
            execvp(prog, argv);
            int err = errno;
            ssize_t ignored = write(status[1], &err, sizeof err);
            (void)ignored;
            _exit(127);
        }
        if (opener < 0) {
            int err = errno;
            ssize_t ignored = write(status[1], &err, sizeof err);
            (void)ignored;
        }
        // _exit skips exit handlers and leaves stdio buffers copied from the parent unflushed.
        _exit(0);
    }
    // While the parent holds this write end, the read below would never see end of file.
    close(status[1]);
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    do {
        n = read(status[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    close(status[0]);
    // A successful exec closes the pipe and read gives 0; a full int is the child's errno.
    if (n == static_cast<ssize_t>(sizeof err)) {
        std::fprintf(stderr, "url: cannot open %s: xdg-open did not start (%s)\n", url.c_str(),
                     std::strerror(err));
        return false;
    }
    return true;
}

}  // namespace engine
