/*
 * Runs a test body in a forked child and turns the way that child ends into an Outcome. Both
 * processes share one mapping: the child's recorder copies commands into it as they start, and
 * childMain adds the finding and totals at the end. The parent waits, rebuilds the command list
 * from the mapping, then picks the finding from the signal or exit status. The log must be read
 * before the final munmap.
 */
#include "tools/monkey/Isolation.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define BW_MONKEY_LEAK_CHECK 1
#endif

namespace monkey {

namespace {

// Exit statuses the parent gives a meaning of their own; another non-zero status is put down to a
// sanitizer.
constexpr int kFoundStatus = 3;  // the child broke a rule and said which
constexpr int kLeakStatus = 4;   // the child's leak check found memory no one can free
constexpr std::size_t kTextCapacity = std::size_t(64) << 20;

// Plain data only: a std::string in here would keep its heap buffer in the child's private memory.
// The anonymous mapping starts zeroed, which serves as the initial state, so no constructor runs.
struct SharedLog {
    std::size_t used;
    std::size_t lastStart;
    std::size_t lines;
    std::size_t givenLines;  // lines of the given commands, once the end checks began
    bool givenMarked;
    bool overflow;
    int fault;
    int code;
    long events;
    unsigned long long frames;
    double gameSeconds;
    char detail[4096];
    char text[kTextCapacity];
};

class SharedRecorder : public Recorder {
public:
    explicit SharedRecorder(SharedLog& log) : m_log(log) {}
    void append(const std::string& line) override {
        // The overflow flag stays set, so a shorter line after the one that did not fit is dropped
        // too and the log remains an unbroken prefix of the run. The extra byte is the newline.
        if (m_log.overflow || m_log.used + line.size() + 1 > kTextCapacity) {
            m_log.overflow = true;
            return;
        }
        m_log.lastStart = m_log.used;
        std::memcpy(m_log.text + m_log.used, line.data(), line.size());
        m_log.text[m_log.used + line.size()] = '\n';
        // Advanced after the bytes are in place, so a line being copied when the child dies is not
        // counted.
        m_log.used += line.size() + 1;
        ++m_log.lines;
    }
    void replaceLast(const std::string& line) override {
        if (m_log.overflow || m_log.lines == 0) return;
        // Rewinds to the start of the last line and lets append count it again. With "tap 1
        // 2\nwait 9\n" lastStart is 8, so the new line overwrites from offset 8.
        m_log.used = m_log.lastStart;
        --m_log.lines;
        append(line);
    }
    void endOfGiven() override {
        m_log.givenLines = m_log.lines;
        m_log.givenMarked = true;
    }

private:
    SharedLog& m_log;
};

[[noreturn]] void childMain(const std::function<Outcome(Recorder&)>& body, const IsolationOptions& options,
                            SharedLog& log) {
    if (options.quiet) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    // the default action of SIGALRM ends the child: the parent reads that as a hang
    signal(SIGALRM, SIG_DFL);
    // A limit of zero or less becomes alarm(0), which sets no alarm: the run then has no time
    // limit.
    alarm(static_cast<unsigned>(options.timeoutSeconds > 0 ? options.timeoutSeconds : 0));
    SharedRecorder recorder(log);
    const Outcome out = body(recorder);
    // The time limit covers the body alone, not the leak check below.
    alarm(0);
    log.fault = static_cast<int>(out.finding.fault);
    log.code = out.finding.code;
    // Longer details are cut to 4095 characters plus the terminator.
    std::snprintf(log.detail, sizeof log.detail, "%s", out.finding.detail.c_str());
    log.events = out.events;
    log.frames = out.frames;
    log.gameSeconds = out.gameSeconds;
#ifdef BW_MONKEY_LEAK_CHECK
    // Runs after the results are in the log, since it may end the process here.
    if (__lsan_do_recoverable_leak_check() != 0) _exit(kLeakStatus);
#endif
    // _exit skips the stdio flush as well as the exit handlers and static destructors inherited
    // from the parent, so the streams are flushed by hand.
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(out.finding.found() ? kFoundStatus : 0);
}

std::vector<std::string> linesOf(const SharedLog& log) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    // Bounded by used, so leftovers of a longer line that was replaced are not read.
    for (std::size_t i = 0; i < log.used; ++i) {
        if (log.text[i] != '\n') continue;
        lines.emplace_back(log.text + from, i - from);
        from = i + 1;
    }
    return lines;
}

}  // namespace

Outcome runIsolated(const std::function<Outcome(Recorder&)>& body, const IsolationOptions& options) {
    Outcome out;
    void* memory = mmap(nullptr, sizeof(SharedLog), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED) {
        out.finding =
            Finding{Fault::Crash, 0, std::string("no shared memory for the child: ") + std::strerror(errno)};
        return out;
    }
    auto* log = static_cast<SharedLog*>(memory);
    // Text still buffered at the fork would be copied into the child and printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child == 0) childMain(body, options, *log);
    if (child < 0) {
        out.finding = Finding{Fault::Crash, 0, std::string("fork failed: ") + std::strerror(errno)};
        munmap(memory, sizeof(SharedLog));
        return out;
    }
    int status = 0;
    // A signal handled by the parent can interrupt the wait; only then is it repeated.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    out.executed = linesOf(*log);
    // a child that died in its end checks still says which lines were the given ones
    out.tail = log->givenMarked ? std::min(log->givenLines, out.executed.size()) : out.executed.size();
    out.events = log->events;
    out.frames = log->frames;
    out.gameSeconds = log->gameSeconds;
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        if (sig == SIGALRM) {
            out.finding =
                Finding{Fault::Hang, 0,
                        "still running after " + std::to_string(options.timeoutSeconds) + " s of wall time"};
        } else {
            out.finding =
                Finding{Fault::Crash, sig,
                        std::string("killed by signal ") + std::to_string(sig) + " (" + strsignal(sig) + ")"};
        }
    } else if (WIFEXITED(status)) {
        const int code = WEXITSTATUS(status);
        // The log's finding is used only with this status; a child that died earlier may not have
        // filled it in.
        if (code == kFoundStatus) {
            out.finding.fault = static_cast<Fault>(log->fault);
            out.finding.code = log->code;
            out.finding.detail = log->detail;
        } else if (code == kLeakStatus) {
            out.finding = Finding{Fault::Sanitizer, code, "the leak check found leaked memory"};
        } else if (code != 0) {
            out.finding = Finding{Fault::Sanitizer, code,
                                  "ended with status " + std::to_string(code) + " (a sanitizer report)"};
        }
    }
    munmap(memory, sizeof(SharedLog));
    return out;
}

}  // namespace monkey
