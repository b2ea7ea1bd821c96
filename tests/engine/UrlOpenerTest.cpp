/*
 * Checks which addresses may be opened, first through a table of cases, then through an opener
 * that only records, then through the real one run against a fake xdg-open. For the last, the
 * fixture puts a script's directory at the front of PATH, and the script logs its arguments to a
 * file that the tests wait for and read. PATH belongs to the whole process, so it is put back
 * after each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "TempDir.hpp"
#include "engine/services/UrlOpener.hpp"

namespace {

struct UrlCase {
    const char* url;
    bool allowed;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of UrlCase.
// Going through PrintToString quotes the address and escapes control characters such as the tab.
void PrintTo(const UrlCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(std::string(c.url));
}

class UrlAllowListTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(UrlAllowListTest, AcceptsOnlyWellFormedHttpAndHttps) {
    EXPECT_EQ(engine::UrlOpener::isAllowed(GetParam().url), GetParam().allowed) << GetParam().url;
}

// Many refused cases are one step from an accepted one: port 8443 passes but 8x does not, [::1]
// passes but an empty or unclosed bracket does not, and user@ needs a host after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlAllowListTest,
    ::testing::Values(UrlCase{"https://play.google.com/store/apps/details?id=com.example.game", true},
                      UrlCase{"http://example.com", true}, UrlCase{"https://example.com:8443/a#b", true},
                      UrlCase{"https://user@example.com/", true}, UrlCase{"http://[::1]:80/", true},
                      UrlCase{"https://example.com/?q=$(id)&r=`id`;x", true},  // harmless without a shell
                      UrlCase{"", false}, UrlCase{"http://", false}, UrlCase{"https://", false},
                      UrlCase{"http:///path", false}, UrlCase{"http://:80/", false},
                      UrlCase{"http://user@/", false}, UrlCase{"https://example.com:8x/", false},
                      UrlCase{"http://[]/", false}, UrlCase{"http://[::1/", false},
                      UrlCase{"ftp://example.com/", false}, UrlCase{"file:///etc/passwd", false},
                      UrlCase{"javascript:alert(1)", false}, UrlCase{"market://details?id=x", false},
                      UrlCase{"httpx://example.com", false}, UrlCase{"http:/example.com", false},
                      UrlCase{" https://example.com", false}, UrlCase{"https://example.com/a b", false},
                      UrlCase{"https://example.com/\t", false},
                      UrlCase{"https://example.com/\n--help", false},
                      UrlCase{"https://example.com/\x7f", false},
                      UrlCase{"https://ex\xc3\xa4mple.com/", false}, UrlCase{"-https://example.com", false}));

TEST(RecordingUrlOpenerTest, RecordsAcceptedAddressesOnly) {
    engine::RecordingUrlOpener opener;
    EXPECT_TRUE(opener.openUrl("https://example.com/a"));
    EXPECT_FALSE(opener.openUrl("file:///etc/passwd"));
    EXPECT_TRUE(opener.openUrl("http://example.com/b"));
    // takeOpened hands over the addresses in call order and empties the list, which the next check
    // relies on.
    EXPECT_EQ(opener.takeOpened(),
              (std::vector<std::string>{"https://example.com/a", "http://example.com/b"}));
    EXPECT_TRUE(opener.opened().empty());
}

// A stand-in xdg-open first on PATH writes down how it was called.
class SystemUrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // getenv gives null for an unset variable, which a std::string cannot be built from. The
        // value is copied because setenv below may replace the text it points to.
        m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        m_log = m_dir.file("called");
        const std::string script = m_dir.file("xdg-open");
        // The log is written under a temporary name and then renamed, so once it exists it is
        // complete. For one argument it holds "1", a newline, the address and a newline.
        TempDir::write(script, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + m_log + ".tmp'\nmv '" + m_log +
                                   ".tmp' '" + m_log + "'\n");
        // A file made by ofstream has no execute permission, and the script could not be started
        // without it.
        chmod(script.c_str(), 0755);
        // The old PATH stays behind the new directory because the script itself needs mv.
        setenv("PATH", (m_dir.path() + ":" + m_oldPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", m_oldPath.c_str(), 1); }

    std::string waitForLog() {
        // Polls every 10 ms, up to 500 times, so about five seconds at most. If the log never
        // appears, the read yields an empty string and the comparison fails instead of hanging.
        for (int i = 0; i < 500 && access(m_log.c_str(), F_OK) != 0; ++i) usleep(10000);
        return TempDir::read(m_log);
    }

    TempDir m_dir;
    std::string m_oldPath;
    std::string m_log;
};

TEST_F(SystemUrlOpenerTest, PassesTheAddressAsOneArgumentWithoutAShellAndLeavesNoChild) {
    const std::string pwned = m_dir.file("pwned");
    // An address with a space is refused, so ${IFS} supplies the gap between touch and its
    // argument. A shell expanding either substitution would create the file.
    const std::string url =
        "https://example.com/?a=$(touch${IFS}" + pwned + ")&b=`touch${IFS}" + pwned + "`;x|y";
    engine::SystemUrlOpener opener;
    EXPECT_TRUE(opener.openUrl(url));
    // the middle child is reaped before openUrl returns; the opener itself is not our child
    errno = 0;
    // With WNOHANG, waitpid returns 0 for a running child and a process id for a finished one not
    // yet reaped. Only a process with no children at all gets -1 with ECHILD.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    EXPECT_EQ(waitForLog(), "1\n" + url + "\n");
    // Looked at after the log has arrived, when the script has already run.
    EXPECT_NE(access(pwned.c_str(), F_OK), 0);
}

TEST_F(SystemUrlOpenerTest, RefusesADisallowedAddressWithoutStartingAnything) {
    engine::SystemUrlOpener opener;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(opener.openUrl("file:///etc/passwd"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("refused"), std::string::npos);
    // Absence cannot be waited for, so a wrongly started script gets 100 ms to leave its log.
    usleep(100000);
    EXPECT_NE(access(m_log.c_str(), F_OK), 0);
}

TEST_F(SystemUrlOpenerTest, ReportsAMissingOpener) {
    // This directory is never created, and PATH is replaced rather than extended, so neither the
    // fake xdg-open nor an installed one can be found.
    setenv("PATH", m_dir.file("empty").c_str(), 1);
    engine::SystemUrlOpener opener;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(opener.openUrl("https://example.com/"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("xdg-open"), std::string::npos);
}

}  // namespace
