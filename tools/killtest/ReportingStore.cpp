/*
 * Mirrors settings changes to a file descriptor while passing them to the real store. Setters and
 * removals note the new value in m_pending first; reads go straight through. A flush announces the
 * noted block, lets the store commit, then sends the verdict, so a reader can compare what was
 * announced with what survived a kill.
 */
#include "tools/killtest/ReportingStore.hpp"

#include <unistd.h>

#include <cerrno>

namespace {

void writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        // write may take only part of the text, so the loop resumes at done; a signal that
        // interrupts it before a byte goes out just repeats the call.
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(4);  // nobody is watching any more
        done += static_cast<size_t>(n);
    }
}

}  // namespace

ReportingStore::ReportingStore(const std::string& path, int reportFd) : m_store(path), m_fd(reportFd) {}

bool ReportingStore::getBool(const std::string& key, bool fallback) {
    return m_store.getBool(key, fallback);
}

int ReportingStore::getInt(const std::string& key, int fallback) {
    return m_store.getInt(key, fallback);
}

void ReportingStore::setBool(const std::string& key, bool value) {
    m_pending[key] = value ? "true" : "false";
    m_store.setBool(key, value);
}

void ReportingStore::setInt(const std::string& key, int value) {
    m_pending[key] = std::to_string(value);
    m_store.setInt(key, value);
}

bool ReportingStore::has(const std::string& key) {
    return m_store.has(key);
}

void ReportingStore::remove(const std::string& key) {
    // The empty value becomes an "R" line in the block. A later set of the same key replaces it,
    // so a block holds one line per key.
    m_pending[key] = "";
    m_store.remove(key);
}

bool ReportingStore::reportBlock() {
    if (m_pending.empty()) return false;
    std::string block = "B\n";
    for (const auto& [key, value] : m_pending)
        block += value.empty() ? "R " + key + "\n" : "W " + key + " " + value + "\n";
    block += "E\n";
    writeAll(m_fd, block);
    return true;
}

void ReportingStore::reportOutcome(bool flushed) {
    writeAll(m_fd, flushed ? "F\n" : "X\n");
    // a refused flush keeps its writes: the store writes them again with the next one
    if (flushed) m_pending.clear();
}

bool ReportingStore::flush() {
    // Remembered so that a flush with no block before it sends no verdict either.
    const bool reported = reportBlock();
    const bool flushed = m_store.flush();
    if (reported) reportOutcome(flushed);
    return flushed;
}

std::map<std::string, std::string> ReportingStore::dump() {
    return m_store.dump();
}
