/*
 * Tests the SQLite store against real files: reopening, damage, faults of the disk or of other
 * programs, and sudden death of the process. Two outcomes are kept apart throughout. A damaged or
 * foreign file is moved aside under a numbered .corrupt- name and a new one started, while a sound
 * file that cannot be used this time stays untouched and the store says so once. Faults that need
 * other rights, locks or a kill are acted out in forked children, which leave through _exit and
 * report over pipes.
 */
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <sstream>

#include "TempDir.hpp"
#include "engine/services/FaultVfs.hpp"
#include "engine/services/SqliteSettingsStore.hpp"

namespace {

// Runs a one-value query on a file with a connection of its own.
std::string queryFile(const std::string& path, const char* sql) {
    // Opened without the create flag, so a missing file gives "<cannot open>" instead of a new
    // empty database.
    sqlite3* db = nullptr;
    std::string result = "<cannot open>";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        result = "<error>";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            // The text pointer is null for an SQL NULL, which is returned as an empty string.
            const unsigned char* t = sqlite3_column_text(st, 0);
            result = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

// Quotes and SQL in a key would break a store that pasted keys into its statements; this one must
// come back unchanged, with the table still there.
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
        // The first flush puts "removed" on disk, so the second has to delete a real row and not
        // just forget a pending write.
        ASSERT_TRUE(s.flush());
        s.remove("removed");
        ASSERT_TRUE(s.flush());
        // Asked while the store is still open, through a second connection: the WAL mode is
        // recorded in the file itself.
        EXPECT_EQ(queryFile(path, "PRAGMA journal_mode"), "wal");
    }
    engine::SqliteSettingsStore s(path);
    const std::map<std::string, std::string> expected = {{"FirstTimeLaunch", "true"},
                                                         {"globleBomb", std::to_string(INT_MIN)},
                                                         {"globleScore", std::to_string(INT_MAX)},
                                                         {kHostileKey, "5"}};
    EXPECT_EQ(s.dump(), expected);
    EXPECT_EQ(s.movedAsidePath(), "");
    // Five keys were written and one removed, which leaves four rows.
    EXPECT_EQ(queryFile(path, "SELECT count(*) FROM settings"), "4");
}

// Each case damages the file in its own way; a store opening it must keep the damaged bytes aside
// and start empty and usable.
struct Damage {
    const char* name;
    // Takes the bytes of a healthy store and returns the bytes to put in their place; the foreign
    // databases and the garbage ignore the input.
    std::string (*spoil)(const std::string& healthyFile);
};

std::string garbage(const std::string&) {
    std::string bytes;
    // The fixed seed gives the same 5000 bytes on every run, so a failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 5000; ++i) bytes += static_cast<char>(rng());
    return bytes;
}

std::string headerThenGarbage(const std::string& healthy) {
    // The first 16 bytes of an SQLite file are its signature. Keeping them gets past a check of
    // the signature alone, and 16 + 4080 makes exactly one page of 4096 bytes.
    std::string bytes = healthy.substr(0, 16) + garbage(healthy).substr(0, 4080);
    return bytes;
}

// Junk over one page of 4096 bytes, keeping its first byte (the page kind).
std::string spoilPage(const std::string& healthy, size_t page) {
    std::string bytes = healthy;
    // Pages count from 1. For page 2 the loop runs from 4097 to 8191 and leaves byte 4096, the
    // page kind, as it was; the size check stops it at the end of a shorter file.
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

// The bytes of a database made by another program (rollback journal, as SQLite makes them).
std::string databaseOf(const char* sql) {
    TempDir dir;
    sqlite3* db = nullptr;
    sqlite3_open_v2(dir.file("other.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The connection is closed first, so the file is complete, and the bytes are read before dir
    // goes out of scope.
    return TempDir::read(dir.file("other.db"));
}

// Sound databases that are not a settings store of ours: kept, byte for byte, as damaged ones.
std::string foreignTables(const std::string&) {
    return databaseOf("CREATE TABLE scores(player TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
}

// The table has the expected name but other columns, so finding a table called settings is not
// enough to accept the file.
std::string settingsOfAnotherLayout(const std::string&) {
    return databaseOf(
        "CREATE TABLE settings(name TEXT PRIMARY KEY, payload BLOB); INSERT INTO settings VALUES('a', "
        "x'00');");
}

// Here the column names fit, but nothing makes the key unique: globleBomb is there as both 1 and
// 2, and no single answer would be right.
std::string settingsWithoutUniqueKeys(const std::string&) {
    return databaseOf(
        "CREATE TABLE settings(key TEXT, kind TEXT, value INTEGER);"
        "INSERT INTO settings VALUES('globleBomb', 'int', 1), ('globleBomb', 'int', 2);");
}

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class DamagedFileTest : public ::testing::TestWithParam<Damage> {};

// Each case starts from a healthy store, swaps in the damaged bytes and opens it twice: the first
// opening must move the file aside, the second must find the replacement sound.
TEST_P(DamagedFileTest, IsMovedAsideAndTheStoreStartsEmpty) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    {
        engine::SqliteSettingsStore s(path);
        // The store closes at the end of this block. SQLite then folds the write-ahead log into
        // the main file, so reading that one file gives all 300 keys.
        for (int i = 0; i < 300; ++i) s.setInt("globleStar_" + std::to_string(i), i % 4);
        ASSERT_TRUE(s.flush());
    }
    const std::string damaged = GetParam().spoil(TempDir::read(path));
    // Guards the test itself: a spoiler that failed and returned nothing would otherwise pass for
    // a damaged file.
    ASSERT_GE(damaged.size(), 4096u);
    TempDir::write(path, damaged);
    // With number 1 taken, the store has to go on to 2 and must not overwrite the older file.
    TempDir::write(dir.file("settings.db.corrupt-1"), "an earlier casualty");

    {
        ::testing::internal::CaptureStderr();
        engine::SqliteSettingsStore s(path);
        std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("corrupt-2"), std::string::npos) << log;
        EXPECT_EQ(s.movedAsidePath(), path + ".corrupt-2");
        EXPECT_TRUE(TempDir::read(path + ".corrupt-2") == damaged) << "kept byte for byte";
        EXPECT_EQ(TempDir::read(path + ".corrupt-1"), "an earlier casualty");
        EXPECT_TRUE(s.isPersistent());
        EXPECT_TRUE(s.dump().empty());
        // This key held 3 before the damage (3 % 4), so 0 shows that no old value came through.
        EXPECT_EQ(s.getInt("globleStar_3"), 0);
        s.setInt("globleBomb", 3);
        EXPECT_TRUE(s.flush());
    }
    engine::SqliteSettingsStore reopened(path);
    EXPECT_EQ(reopened.movedAsidePath(), "");
    EXPECT_EQ(reopened.getInt("globleBomb"), 3);
    EXPECT_EQ(queryFile(path, "PRAGMA integrity_check"), "ok");
}

// The last argument names each case after its damage, so a failing one can be told from the test's
// name.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedFileTest,
                         ::testing::Values(Damage{"Garbage", garbage},
                                           Damage{"HeaderThenGarbage", headerThenGarbage},
                                           Damage{"SpoiledTablePage", spoiledTablePage},
                                           Damage{"SpoiledIndexPage", spoiledIndexPage},
                                           Damage{"ForeignTables", foreignTables},
                                           Damage{"SettingsOfAnotherLayout", settingsOfAnotherLayout},
                                           Damage{"SettingsWithoutUniqueKeys", settingsWithoutUniqueKeys}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteSettingsStoreTest, AnUnusableFolderFallsBackToMemory) {
    TempDir dir;
    TempDir::write(dir.file("not-a-folder"), "x");
    ::testing::internal::CaptureStderr();
    // The parent of the path is an ordinary file, so the folder can neither be found nor created,
    // whatever rights the user has.
    engine::SqliteSettingsStore s(dir.file("not-a-folder/settings.db"));
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(s.isPersistent());
    EXPECT_NE(log.find("memory"), std::string::npos) << log;
    EXPECT_EQ(s.movedAsidePath(), "");
    EXPECT_EQ(TempDir::read(dir.file("not-a-folder")), "x");
    s.setInt("globleScore", 12);
    EXPECT_EQ(s.getInt("globleScore"), 12);
    // The value can be read back, but flush stays honest: nothing has reached a disk.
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
    // All rounds share one file, so each child starts from what the last killed one left, recovery
    // included.
    for (int round = 0; round < 36; ++round) {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            engine::SqliteSettingsStore s(path);
            for (int i = s.getInt("counter") + 1;; ++i) {
                // The three values go out in one flush and depend on each other, so a flush that
                // was only half applied would show up as a mismatch below.
                s.setInt("counter", i);
                s.setInt("mirror", -i);
                s.setBool("odd", i % 2 == 1);
                // _exit leaves the child at once, without running the rest of the test program;
                // the codes 2 and 3 tell the parent which step failed.
                if (!s.flush()) _exit(2);
                if (write(report[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
            }
        }
        // The parent must give up its own write end, or the reading loop after the kill would
        // never see the end of the pipe.
        close(report[1]);
        int flushed = 0;
        int value = 0;
        // Waits for the first report, so the kill cannot land before the store has been opened and
        // flushed once.
        ASSERT_EQ(read(report[0], &value, sizeof value), static_cast<ssize_t>(sizeof value))
            << "child wrote nothing";
        flushed = value;
        // Waits up to 15 milliseconds more, so the kill falls at a different point of the write
        // cycle each round.
        usleep(static_cast<useconds_t>(rng() % 15000));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Dying by the signal is the only good end; a normal exit means that a flush or a report
        // failed.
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
        // If 57 was the last report, the file may hold 57, or 58 when the kill fell between that
        // flush and its report. More would mean a report was lost.
        ASSERT_LE(counter, flushed + 1) << "round " << round;
        ASSERT_EQ(s.getInt("mirror"), -counter);
        ASSERT_EQ(s.getBool("odd"), counter % 2 == 1);
    }
}

}  // namespace

namespace {

// ---- Files that are sound but cannot be used this time: left where and as they are ----

using Values = std::map<std::string, std::string>;

// The values are written the way dump gives them, so the map serves both to fill a store and to
// compare with one.
const Values kProgress = {{"FirstTimeLaunch", "true"}, {"ANDROID", "true"},   {"globleBomb", "5"},
                          {"globleScore", "98765"},    {"globleStar_0", "3"}, {"globleStar_1", "2"}};

void storeProgress(const std::string& path) {
    engine::SqliteSettingsStore s(path);
    for (const auto& [key, value] : kProgress) {
        // Only "true" becomes a bool and the rest must be numbers: an entry "false" would make
        // stoi throw.
        if (value == "true") {
            s.setBool(key, true);
        } else {
            s.setInt(key, std::stoi(value));
        }
    }
    ASSERT_TRUE(s.flush());
}

bool anyMovedAside(const TempDir& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    }
    return false;
}

// What a store opened in another process saw and said.
struct Outcome {
    bool skipped = false;
    std::string skipReason;
    std::string log;
    std::map<std::string, std::string> values;
    bool persistent = true;
    std::string movedAside;
    bool flushed = true;
};

// Opens the store in a child process, after `enter` has set up the fault there (it returns
// null, with a reason, when the fault cannot be acted out on this machine). The child plays a
// little: one write and a flush.
Outcome openInChild(const std::string& path,
                    const std::function<std::shared_ptr<void>(std::string& whyNot)>& enter) {
    int out[2];
    if (pipe(out) != 0) return {};
    pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        // The store's own messages go to stderr, so sending that into the pipe lets the parent
        // read them together with the report.
        dup2(out[1], 2);
        std::string whyNot;
        // Set up after the fork, so that dropped rights or a faulty file system stay in the child
        // and never reach the test process.
        std::shared_ptr<void> fault = enter(whyNot);
        if (!fault) {
            std::fprintf(stderr, "--skip--%s", whyNot.c_str());
            // _exit runs no destructors, which matters here: the fork copied the parent's objects,
            // and destroying those copies could undo the parent's fault or remove its folder.
            _exit(0);
        }
        // The report is collected and printed last, because the test counts the lines that the
        // store itself writes.
        std::string report;
        {
            engine::SqliteSettingsStore s(path);
            // Read before the write below, so these are the values found in the file.
            for (const auto& [key, value] : s.dump()) report += "value " + key + " " + value + "\n";
            report += "persistent " + std::to_string(s.isPersistent()) + "\n";
            report += "moved " + s.movedAsidePath() + "\n";
            s.setInt("globleBomb", 4);
            report += "flushed " + std::to_string(s.flush()) + "\n";
        }
        // The store is already closed at this point; the fault has to last until then, as closing
        // touches the file too.
        fault.reset();
        std::fprintf(stderr, "--outcome--\n%s", report.c_str());
        std::fflush(stderr);
        _exit(0);
    }
    // Without this the read loop would wait for ever, since the pipe ends only when every write
    // end is closed.
    close(out[1]);
    std::string all;
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) all.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    // Comes after the pipe is drained: a child with more output than the pipe holds would
    // otherwise block while the parent waited for it.
    waitpid(child, &status, 0);

    Outcome o;
    if (size_t skip = all.find("--skip--"); skip != std::string::npos) {
        o.skipped = true;
        // 8 is the length of "--skip--"; below, 12 is that of "--outcome--" and its line break.
        o.skipReason = all.substr(skip + 8);
        return o;
    }
    size_t mark = all.find("--outcome--\n");
    if (mark == std::string::npos || !WIFEXITED(status)) {
        o.log = "child failed: " + all;
        return o;
    }
    o.log = all.substr(0, mark);
    std::istringstream lines(all.substr(mark + 12));
    std::string word;
    while (lines >> word) {
        if (word == "value") {
            std::string key, value;
            // Splits at white space, so keys and values must contain none, as those in kProgress
            // do.
            lines >> key >> value;
            o.values[key] = value;
        } else if (word == "persistent") {
            lines >> o.persistent;
        } else if (word == "flushed") {
            lines >> o.flushed;
        } else if (word == "moved") {
            // Reads the whole line because the path is often empty: with >> the next word,
            // "flushed", would be taken for the path. The space after "moved" is then cut off.
            std::getline(lines, o.movedAside);
            if (!o.movedAside.empty() && o.movedAside[0] == ' ') o.movedAside.erase(0, 1);
        }
    }
    return o;
}

// Runs the rest of the child as an ordinary user: root writes through any permission bits.
bool dropPrivileges(std::string& whyNot) {
    if (geteuid() != 0) return true;
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups.
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) {
        whyNot =
            std::string("running as root and cannot switch to an ordinary user: ") + std::strerror(errno);
        return false;
    }
    return true;
}

// Gives the folder and file these permission bits until the result is dropped.
std::shared_ptr<void> permissions(const TempDir& dir, const std::string& file, mode_t folderMode,
                                  mode_t fileMode) {
    chmod(file.c_str(), fileMode);
    chmod(dir.path().c_str(), folderMode);
    const std::string folder = dir.path();
    // The int is only there to carry the deleter, which gives the rights back so that the next
    // store can write and the folder can be removed.
    return std::shared_ptr<void>(new int(0), [folder, file](void* p) {
        chmod(folder.c_str(), 0700);
        chmod(file.c_str(), 0644);
        delete static_cast<int*>(p);
    });
}

// A process of its own that holds a lock on the file until the result is dropped. `exclusive`:
// a lock that keeps readers out too.
std::shared_ptr<void> lockedByAnotherProgram(const std::string& path, bool exclusive) {
    int ready[2];
    if (pipe(ready) != 0) return nullptr;
    // A real second process is needed, since POSIX file locks do not conflict within one process.
    pid_t locker = fork();
    if (locker == 0) {
        close(ready[0]);
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // In WAL mode BEGIN EXCLUSIVE alone still lets readers in; the exclusive locking mode is
        // what keeps them out. BEGIN IMMEDIATE takes just the write lock, so the progress stays
        // readable.
        const char* sql =
            exclusive ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM settings;"
                      : "BEGIN IMMEDIATE;";
        char ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 'y' : 'n';
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        // Keeps the connection, and with it the lock, until the process is killed.
        for (;;) pause();
    }
    close(ready[1]);
    // Stays 'n' if the locker dies before it can report, so a lost lock is never mistaken for a
    // held one.
    char ok = 'n';
    if (read(ready[0], &ok, 1) != 1) ok = 'n';
    close(ready[0]);
    // Made before the answer is checked, so a locker that failed is killed and reaped as well.
    // Waiting for its end makes sure the lock is gone when the deleter returns.
    std::shared_ptr<void> holder(new pid_t(locker), [](void* p) {
        pid_t pid = *static_cast<pid_t*>(p);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        delete static_cast<pid_t*>(p);
    });
    return ok == 'y' ? holder : nullptr;
}

struct Unusable {
    const char* name;
    bool progressReadable;  // the game still sees the stored progress
    // Sets the fault up around the file, in this process; held until the store has been tried.
    std::function<std::shared_ptr<void>(const TempDir& dir, const std::string& file)> arrange;
    // Sets the fault up in the child that opens the store.
    std::function<std::shared_ptr<void>(const TempDir& dir, const std::string& file, std::string& whyNot)>
        enter;
};

void PrintTo(const Unusable& u, std::ostream* os) {
    *os << u.name;
}

std::shared_ptr<void> nothing(const TempDir&, const std::string&) {
    // Must not be null, because the test takes null as a fault that could not be arranged.
    return std::make_shared<int>(0);
}

std::shared_ptr<void> asOrdinaryUser(const TempDir& dir, const std::string& file, std::string& whyNot,
                                     const std::string& mustBeReadOnly) {
    if (!dropPrivileges(whyNot)) return nullptr;
    // Some machines let writes through in spite of the bits. The case is then skipped, as there
    // would be no fault to test.
    if (access(mustBeReadOnly.c_str(), W_OK) == 0) {
        whyNot = "the permission bits do not stop writes on this machine";
        return nullptr;
    }
    (void)dir;
    (void)file;
    return std::make_shared<int>(0);
}

// The shared pointer keeps the FaultVfs in place while the store is open, and still destroys it as
// its own type after the change to void.
std::shared_ptr<void> withFaultVfs(bool diskFull, bool readErrors) {
    auto vfs = std::make_shared<FaultVfs>();
    vfs->diskFull = diskFull;
    vfs->readErrors = readErrors;
    return vfs;
}

class UnusableFileTest : public ::testing::TestWithParam<Unusable> {};

TEST_P(UnusableFileTest, StaysAsItIsSaysSoOnceAndTheNextLaunchHasAllTheProgress) {
    const Unusable& fault = GetParam();
    TempDir dir;
    const std::string path = dir.file("settings.db");
    storeProgress(path);
    // Taken after storeProgress has closed its store, so the main file holds everything and can be
    // compared byte for byte later.
    const std::string bytes = TempDir::read(path);

    Outcome o;
    {
        // Lives only for this block: rights are restored and the locker is gone before the file is
        // read and opened again below.
        std::shared_ptr<void> arranged = fault.arrange(dir, path);
        ASSERT_TRUE(arranged) << "cannot arrange the fault";
        o = openInChild(path, [&](std::string& whyNot) { return fault.enter(dir, path, whyNot); });
    }
    if (o.skipped) GTEST_SKIP() << o.skipReason;

    // When the file cannot even be read, the child must see an empty store, not a part of the
    // progress.
    const std::map<std::string, std::string> seen = fault.progressReadable ? kProgress : Values{};
    EXPECT_EQ(o.values, seen) << o.log;
    EXPECT_FALSE(o.persistent);
    EXPECT_FALSE(o.flushed);
    EXPECT_EQ(o.movedAside, "");
    // one line for the whole session, the failed flush included
    EXPECT_EQ(std::count(o.log.begin(), o.log.end(), '\n'), 1) << o.log;
    EXPECT_NE(o.log.find("progress will not be saved this time"), std::string::npos) << o.log;
    EXPECT_TRUE(TempDir::read(path) == bytes) << "the file is left as it is";
    EXPECT_FALSE(anyMovedAside(dir));

    ::testing::internal::CaptureStderr();
    engine::SqliteSettingsStore next(path);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(next.isPersistent());
    // globleBomb is still 5 here: the child's 4 was played in memory and never reached the file.
    EXPECT_EQ(next.dump(), kProgress);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnusableFileTest,
    ::testing::Values(
        Unusable{"ReadOnlyFile", true,
                 [](const TempDir& d, const std::string& f) { return permissions(d, f, 0777, 0444); },
                 [](const TempDir& d, const std::string& f, std::string& whyNot) {
                     return asOrdinaryUser(d, f, whyNot, f);
                 }},
        Unusable{"ReadOnlyFolder", true,
                 [](const TempDir& d, const std::string& f) { return permissions(d, f, 0555, 0666); },
                 [](const TempDir& d, const std::string& f, std::string& whyNot) {
                     // The file itself is writable in this case. What the store lacks is the right
                     // to create the write-ahead log files that SQLite keeps beside it.
                     return asOrdinaryUser(d, f, whyNot, d.path());
                 }},
        Unusable{"FullDisk", true, nothing,
                 [](const TempDir&, const std::string&, std::string&) { return withFaultVfs(true, false); }},
        Unusable{"ReadErrors", false, nothing,
                 [](const TempDir&, const std::string&, std::string&) { return withFaultVfs(false, true); }},
        Unusable{"WriteLockOfAnotherProgram", true,
                 [](const TempDir&, const std::string& f) { return lockedByAnotherProgram(f, false); },
                 [](const TempDir&, const std::string&, std::string&) { return std::make_shared<int>(0); }},
        Unusable{"ExclusiveLockOfAnotherProgram", false,
                 [](const TempDir&, const std::string& f) { return lockedByAnotherProgram(f, true); },
                 [](const TempDir&, const std::string&, std::string&) { return std::make_shared<int>(0); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A disk that fills up during play: the game goes on, and what it wrote reaches the file once
// there is room again.
TEST(SqliteSettingsStoreTest, WritesRefusedByAFullDiskAreWrittenOnceThereIsRoom) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    // Declared before the store, so it is in place when the file is opened and is destroyed only
    // after the store has closed.
    FaultVfs vfs;
    engine::SqliteSettingsStore s(path);
    ASSERT_TRUE(s.isPersistent());
    s.setBool("FirstTimeLaunch", true);
    ASSERT_TRUE(s.flush());

    vfs.diskFull = true;
    ::testing::internal::CaptureStderr();
    engine::SettingsBatch batch;
    for (int i = 0; i < 400; ++i) batch.setInt("globleStar_" + std::to_string(i), i % 4);
    EXPECT_FALSE(s.commit(batch));
    s.setInt("globleBomb", 2);
    EXPECT_FALSE(s.flush());
    const std::string log = ::testing::internal::GetCapturedStderr();
    // Two writes failed, the commit and the flush, but the player is told once.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(s.getInt("globleStar_7"), 3) << "visible in the game at once";
    EXPECT_EQ(queryFile(path, "SELECT count(*) FROM settings"), "1") << "none of the refused batch";

    vfs.diskFull = false;
    ::testing::internal::CaptureStderr();
    // Nothing is set again before this flush: the store has to have kept the refused batch and the
    // later write by itself.
    EXPECT_TRUE(s.flush());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("works again"), std::string::npos);
    // 1 row from before, 400 from the refused batch and globleBomb make 402.
    EXPECT_EQ(queryFile(path, "SELECT count(*) FROM settings"), "402");
    EXPECT_EQ(queryFile(path, "SELECT value FROM settings WHERE key = 'globleBomb'"), "2");
}

// A store left in the middle of a transaction without the write-ahead log (a file system
// without shared memory): SQLite's own recovery puts it back, it is not taken for damaged.
TEST(SqliteSettingsStoreTest, AStoreLeftMidTransactionIsRecoveredNotMovedAside) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // The small page cache cannot hold 3000 rows of over 200 bytes each, so SQLite writes
        // changed pages into the file before any commit. Leaving without a commit or a close then
        // strands the journal needed to undo them.
        sqlite3_exec(
            db,
            "PRAGMA journal_mode=DELETE; PRAGMA cache_size=10;"
            "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value INTEGER NOT "
            "NULL);"
            "INSERT INTO settings VALUES('globleBomb', 'int', 5);"
            "BEGIN;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
            "  INSERT INTO settings SELECT 'junk_' || i || printf('%.200c', 'x'), 'int', i FROM n;",
            nullptr, nullptr, nullptr);
        _exit(0);  // the transaction's changes are in the file, its journal beside it
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Checks the setup: with no journal there would be nothing to recover, and the test would
    // prove nothing.
    ASSERT_GT(TempDir::read(path + "-journal").size(), 0u) << "no journal left to recover from";

    ::testing::internal::CaptureStderr();
    engine::SqliteSettingsStore s(path);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.movedAsidePath(), "") << log;
    EXPECT_TRUE(s.isPersistent()) << log;
    // Only globleBomb was committed, before BEGIN; all the junk rows must be rolled back.
    EXPECT_EQ(s.dump(), (std::map<std::string, std::string>{{"globleBomb", "5"}}));
    EXPECT_FALSE(anyMovedAside(dir));
}

}  // namespace
