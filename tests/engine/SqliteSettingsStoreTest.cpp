#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <random>

#include "TempDir.hpp"
#include "engine/services/SqliteSettingsStore.hpp"

namespace {

// Runs a one-value query on a file with a connection of its own.
std::string queryFile(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    std::string result = "<cannot open>";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        result = "<error>";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            result = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

const std::string kHostileKey = "it's \"x\"; DROP TABLE settings;--";

TEST(SqliteSettingsStoreTest, ValuesSurviveReopeningInWalMode) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    {
        engine::SqliteSettingsStore s(path);
        EXPECT_TRUE(s.isPersistent());
        s.setBool("FirstTimeLaunch", true);
        s.setInt("globleScore", INT_MAX);
        s.setInt("globleBomb", INT_MIN);
        s.setInt(kHostileKey, 5);
        s.setInt("removed", 1);
        ASSERT_TRUE(s.flush());
        s.remove("removed");
        ASSERT_TRUE(s.flush());
        EXPECT_EQ(queryFile(path, "PRAGMA journal_mode"), "wal");
    }
    engine::SqliteSettingsStore s(path);
    const std::map<std::string, std::string> expected = {{"FirstTimeLaunch", "true"},
                                                         {"globleBomb", std::to_string(INT_MIN)},
                                                         {"globleScore", std::to_string(INT_MAX)},
                                                         {kHostileKey, "5"}};
    EXPECT_EQ(s.dump(), expected);
    EXPECT_EQ(s.movedAsidePath(), "");
    EXPECT_EQ(queryFile(path, "SELECT count(*) FROM settings"), "4");
}

// Each case damages the file in its own way; a store opening it must keep the damaged bytes aside
// and start empty and usable.
struct Damage {
    const char* name;
    std::string (*spoil)(const std::string& healthyFile);
};

std::string garbage(const std::string&) {
    std::string bytes;
    std::mt19937 rng(7);
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(rng());
    return bytes;
}

std::string headerThenGarbage(const std::string& healthy) {
    std::string bytes = healthy.substr(0, 16) + garbage(healthy).substr(0, 4080);
    return bytes;
}

// Junk over one page of 4096 bytes, keeping its first byte (the page kind).
std::string spoilPage(const std::string& healthy, size_t page) {
    std::string bytes = healthy;
    for (size_t i = (page - 1) * 4096 + 1; i < page * 4096 && i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
    }
    return bytes;
}

// page 2 is the root of the settings table, page 3 that of its key index
std::string spoiledTablePage(const std::string& healthy) {
    return spoilPage(healthy, 2);
}

// reading every row never touches the key index: only the integrity check finds this
std::string spoiledIndexPage(const std::string& healthy) {
    return spoilPage(healthy, 3);
}

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class DamagedFileTest : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFileTest, IsMovedAsideAndTheStoreStartsEmpty) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    {
        engine::SqliteSettingsStore s(path);
        for (int i = 0; i < 300; ++i) s.setInt("globleStar_" + std::to_string(i), i % 4);
        ASSERT_TRUE(s.flush());
    }
    const std::string damaged = GetParam().spoil(TempDir::read(path));
    ASSERT_GE(damaged.size(), 4096u);
    TempDir::write(path, damaged);
    TempDir::write(dir.file("settings.db.corrupt-1"), "an earlier casualty");

    {
        ::testing::internal::CaptureStderr();
        engine::SqliteSettingsStore s(path);
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("corrupt-2"), std::string::npos) << log;
        EXPECT_EQ(s.movedAsidePath(), path + ".corrupt-2");
        EXPECT_EQ(TempDir::read(path + ".corrupt-2"), damaged);
        EXPECT_EQ(TempDir::read(path + ".corrupt-1"), "an earlier casualty");
        EXPECT_TRUE(s.isPersistent());
        EXPECT_TRUE(s.dump().empty());
        EXPECT_EQ(s.getInt("globleStar_3"), 0);
        s.setInt("globleBomb", 3);
        EXPECT_TRUE(s.flush());
    }
    engine::SqliteSettingsStore reopened(path);
    EXPECT_EQ(reopened.movedAsidePath(), "");
    EXPECT_EQ(reopened.getInt("globleBomb"), 3);
    EXPECT_EQ(queryFile(path, "PRAGMA integrity_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedFileTest,
                         ::testing::Values(Damage{"Garbage", garbage},
                                           Damage{"HeaderThenGarbage", headerThenGarbage},
                                           Damage{"SpoiledTablePage", spoiledTablePage},
                                           Damage{"SpoiledIndexPage", spoiledIndexPage}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteSettingsStoreTest, AnUnusableFolderFallsBackToMemory) {
    TempDir dir;
    TempDir::write(dir.file("not-a-folder"), "x");
    ::testing::internal::CaptureStderr();
    engine::SqliteSettingsStore s(dir.file("not-a-folder/settings.db"));
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s.isPersistent());
    EXPECT_NE(log.find("memory"), std::string::npos) << log;
    EXPECT_EQ(s.movedAsidePath(), "");
    EXPECT_EQ(TempDir::read(dir.file("not-a-folder")), "x");
    s.setInt("globleScore", 12);
    EXPECT_EQ(s.getInt("globleScore"), 12);
    EXPECT_FALSE(s.flush());
}

TEST(SqliteSettingsStoreTest, CreatesMissingFolders) {
    TempDir dir;
    const std::string path = dir.file("a/b/settings.db");
    {
        engine::SqliteSettingsStore s(path);
        EXPECT_TRUE(s.isPersistent());
        s.setBool("FirstTimeLaunch", true);
        EXPECT_TRUE(s.flush());
    }
    EXPECT_TRUE(engine::SqliteSettingsStore(path).getBool("FirstTimeLaunch"));
}

// A child writes and flushes ever larger values and reports each flushed one through a pipe;
// it is killed at random moments. Every reported value must be on disk, in one piece.
TEST(SqliteSettingsStoreTest, FlushedValuesSurviveAKill) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    std::mt19937 rng(2024);
    for (int round = 0; round < 36; ++round) {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            engine::SqliteSettingsStore s(path);
            for (int i = s.getInt("counter") + 1;; ++i) {
                s.setInt("counter", i);
                s.setInt("mirror", -i);
                s.setBool("odd", i % 2 == 1);
                if (!s.flush()) _exit(2);
                if (write(report[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
            }
        }
        close(report[1]);
        int flushed = 0;
        int value = 0;
        ASSERT_EQ(read(report[0], &value, sizeof value), static_cast<ssize_t>(sizeof value))
            << "child wrote nothing";
        flushed = value;
        usleep(static_cast<useconds_t>(rng() % 15000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        while (read(report[0], &value, sizeof value) == static_cast<ssize_t>(sizeof value)) flushed = value;
        close(report[0]);

        ASSERT_EQ(queryFile(path, "PRAGMA integrity_check"), "ok") << "round " << round;
        engine::SqliteSettingsStore s(path);
        ASSERT_TRUE(s.isPersistent());
        ASSERT_EQ(s.movedAsidePath(), "");
        int counter = s.getInt("counter");
        // the kill may land between a flush and its report, never before the flush
        ASSERT_GE(counter, flushed) << "round " << round;
        ASSERT_LE(counter, flushed + 1) << "round " << round;
        ASSERT_EQ(s.getInt("mirror"), -counter);
        ASSERT_EQ(s.getBool("odd"), counter % 2 == 1);
    }
}

}  // namespace
