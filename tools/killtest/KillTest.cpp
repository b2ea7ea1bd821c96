// brackenwade-killtest: kills the game with SIGKILL at random moments of its first launch and of
// play that writes settings, and checks the store after every kill: no flushed write lost, the
// file opens and passes SQLite's integrity check, the first launch all there or not at all.
//
// The game runs headless in a child process (the game host on a data folder), playing seeded
// levels through its real screens: opening levels (first-time flags and popups), throwing bombs,
// ending levels with a score (total score) and completing them (star ratings). When the bombs
// run out it writes the reward's two bombs straight to the store, as the reward popup does.
// Its store reports on a pipe what each flush is about to commit and when the flush returned.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "base/StoredProgress.hpp"
#include "engine/services/FaultVfs.hpp"
#include "engine/services/SqliteSettingsStore.hpp"
#include "platform/headless/GameHost.hpp"
#include "play/PlayArea.hpp"
#include "tools/killtest/ReportingStore.hpp"

namespace {

using Values = std::map<std::string, std::string>;
using Clock = std::chrono::steady_clock;

// The first number after stdin, stdout and stderr. spawn puts the pipe's write end on it before
// exec, and childMain hands the same number to its store, so both sides must agree on it.
constexpr int kReportFd = 3;

void usage() {
    std::fprintf(stderr,
                 "usage: brackenwade-killtest [--cycles N] [--seed N] [--max-delay-ms N] [--slow-disk-us N] "
                 "[--dir DIR] "
                 "[--verbose]\n");
}

// ---- The child: the game, playing until it is killed ----

void tapNode(GameHost& host, const engine::Node* node) {
    const engine::Vec2 p = host.centreOf(node);
    host.tapAndStep(p.x, p.y);
}

// One round of play: open a level, throw up to two bombs, then end or complete it. Every choice is
// drawn from rng, so the child's seed fixes the sequence of choices. It keeps no state of its own
// between rounds.
void playOnce(GameHost& host, std::mt19937& rng) {
    const int level = static_cast<int>(rng() % 50);
    host.gotoScreen("play", level);
    PlayArea* area = host.screenAs<PlayArea>();
    // Without a PlayArea there is nothing to tap, so the round is dropped and childMain's loop
    // draws another.
    if (!area) return;
    engine::Director* director = engine::Director::getInstance();
    // a power-up's first-time popup holds the level until its OK button is touched
    if (director->isPaused() && area->okButton) tapNode(host, area->okButton);
    host.frames(30 + static_cast<int>(rng() % 120));
    const int throws = static_cast<int>(rng() % 3);
    for (int i = 0; i < throws; ++i) {
        if (storedInt("globleBomb") <= 0) storeInt("globleBomb", storedInt("globleBomb") + 2);
        tapNode(host, area->bombButton());
        host.tapAndStep(100.f + static_cast<float>(rng() % 800), 40.f + static_cast<float>(rng() % 210));
        host.frames(static_cast<int>(rng() % 90));
    }
    // The bound grows with the level: level 0 gives 0 to 99, level 49 gives 0 to 1079 (20 * 49 +
    // 100 = 1080).
    const int score = static_cast<int>(rng() % static_cast<unsigned>(20 * level + 100));
    if (rng() % 2 == 0) {
        // the countdown ends the level: total score, then the level-complete screen's stars
        area->score = score;
        area->timeLeft = 1;
        host.wait(4.5);
    } else {
        SCORE = score;
        host.gotoScreen("complete", level);
        host.frames(static_cast<int>(rng() % 60));
    }
}

// Runs the game until SIGKILL arrives. The loop at the end has no exit, so parentMain counts any
// other end of this process as a failure.
int childMain(const std::string& dataDir, std::uint32_t seed, int slowDiskMicros) {
    // a disk as slow as a phone's flash keeps SQLite's commits open long enough for kills to land
    // inside them
    FaultVfs disk;
    // The delays are set before the store and the host are made, so the first launch's commit
    // already runs under them. With 500 a write waits 100 microseconds; integer division makes it
    // 0 for values below 5.
    disk.writeDelayMicros = slowDiskMicros / 5;
    disk.syncDelayMicros = slowDiskMicros;
    GameHostOptions options;
    options.dataDir = dataDir;
    options.seed = seed;
    options.settings = std::make_shared<ReportingStore>(dataDir + "/settings.sqlite", kReportFd);
    GameHost host(options);  // the first launch
    std::mt19937 rng(seed);
    for (;;) playOnce(host, rng);
}

// ---- The parent: kills and checks ----

Values firstLaunchDefaults() {
    // 108 keys in all: 4 single ones, 4 locks, and 2 for each of 50 levels. parentMain uses the
    // keys and their number to tell a whole first launch from a part of one, so this list must
    // match what the game writes then.
    Values v = {
        {"FirstTimeLaunch", "true"}, {"ANDROID", "true"}, {"globleBomb", "3"}, {"globleFlgBomb", "false"}};
    for (int i = 0; i < 4; ++i) v["globleFlgLock_" + std::to_string(i)] = "false";
    for (int i = 0; i < 50; ++i) {
        v["globleStar_" + std::to_string(i)] = "0";
        v["globleFlgBomb_" + std::to_string(i)] = "false";
    }
    return v;
}

// What the child reported before it died.
struct Report {
    std::vector<Values> flushed;  // blocks whose flush returned true, in order
    bool inFlight = false;        // a block whose flush had begun and not returned
    Values flight;
    bool refused = false;  // a flush returned false
    // from the start of the child, as seen here; zero when none came
    Clock::duration firstBlockAt{};
    Clock::duration firstFlushAt{};
};

// Parses complete lines; "" removes a key.
void parse(const std::string& text, Report& r) {
    // A block is "B", then "W key value" or "R key" lines, then "E" when its flush begins, then
    // "F" for true or "X" for false. "B, W a 1, E, F" adds {a: 1} to flushed; the same lines
    // without "F" leave it as the block in flight.
    std::istringstream lines(text);
    std::string line;
    Values block;
    bool open = false, ended = false;
    while (std::getline(lines, line)) {
        // The kill can cut a line anywhere, and "W globleBomb 1" could be the start of a 12.
        // getline sets eof only when the last line has no newline, so that line is dropped rather
        // than half believed.
        if (lines.eof() && !text.empty() && text.back() != '\n') break;  // a line cut short
        // A new block discards whatever an unfinished one had gathered.
        if (line == "B") {
            block.clear();
            open = true;
            ended = false;
        } else if (line == "E" && open) {
            ended = true;
        } else if ((line == "F" || line == "X") && ended) {
            if (line == "F") {
                r.flushed.push_back(block);
            } else {
                r.refused = true;
            }
            open = ended = false;
        } else if (open && !ended && line.size() > 2 && (line[0] == 'W' || line[0] == 'R')) {
            std::istringstream words(line.substr(2));
            std::string key, value;
            words >> key >> value;
            // An empty value stands for a removal, and applyWrites reads it that way.
            block[key] = line[0] == 'W' ? value : "";
        }
    }
    // A block with no "E" is left out on purpose: its flush had not begun, so none of it may be in
    // the store.
    r.inFlight = open && ended;
    if (r.inFlight) r.flight = block;
}

// Blocks must be applied in the order they were flushed, since a later one overrides or erases an
// earlier one's keys. Erasing an absent key does nothing.
void applyWrites(Values& onto, const Values& writes) {
    for (const auto& [key, value] : writes) {
        if (value.empty()) {
            onto.erase(key);
        } else {
            onto[key] = value;
        }
    }
}

// SQLite's integrity check, on a connection of its own that may write: a crash's leftovers
// (the write-ahead log's index) are recovered first, as at any next launch.
std::string integrity(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result;
    // Without the CREATE flag a missing file is an error, not a new empty database that would pass
    // the check.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        // Extended codes make the number in the error text tell apart kinds of failure that share
        // one basic code, such as the various I/O errors.
        sqlite3_extended_result_codes(db, 1);
        sqlite3_stmt* st = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            result = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(st);
    }
    // The message belongs to the connection, so it has to be copied before the close below.
    if (rc != SQLITE_ROW)
        result = "cannot run the check: " + std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + " (" +
                 std::to_string(rc) + ")";
    // SQLite can hand back a handle even when opening fails, so the close is done on every path;
    // on null it does nothing.
    sqlite3_close(db);
    return result;
}

std::string difference(const Values& got, const Values& want) {
    std::string out;
    int shown = 0;
    auto note = [&](const std::string& line) {
        // The counter goes on past 8 while the text stops, so 11 differences give 8 lines and "...
        // 3 more".
        if (shown++ < 8) out += "\n    " + line;
    };
    for (const auto& [key, value] : want) {
        auto it = got.find(key);
        if (it == got.end()) {
            note(key + ": lost (flushed as " + value + ")");
        } else if (it->second != value) {
            note(key + ": " + it->second + " (flushed as " + value + ")");
        }
    }
    for (const auto& [key, value] : got) {
        if (!want.count(key)) note(key + ": " + value + " (never flushed)");
    }
    if (shown > 8) out += "\n    ... " + std::to_string(shown - 8) + " more";
    return out;
}

// A pid of -1 means that no child was started. The report descriptor is the read end of the pipe,
// and parentMain closes it after the last read.
struct Child {
    pid_t pid = -1;
    int report = -1;
    Clock::time_point started;
};

Child spawn(const std::string& self, const std::string& dataDir, std::uint32_t seed, int slowDiskMicros,
            const std::string& log) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    Child c;
    // Taken before the fork, so kill delays and the learnt commit times both include the process's
    // own start-up and can be compared.
    c.started = Clock::now();
    c.pid = fork();
    if (c.pid == 0) {
        close(fds[0]);
        // If the write end already has the right number, dup2 would change nothing and the close
        // would then shut the only copy.
        if (fds[1] != kReportFd) {
            dup2(fds[1], kReportFd);
            close(fds[1]);
        }
        // Opened after the pipe is in place: the read end just closed may have freed descriptor 3,
        // and a log opened earlier could take that number and be replaced by the dup2. Truncating
        // means the log holds the latest child only.
        int err = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) {
            dup2(err, 2);
            dup2(err, 1);
            close(err);
        }
        const std::string seedText = std::to_string(seed);
        const std::string slowText = std::to_string(slowDiskMicros);
        // The program starts itself anew, so the game begins with fresh memory but keeps the pid
        // that the parent will kill. Program name, "--child" and three values make the argc of 5
        // that main looks for.
        execl(self.c_str(), self.c_str(), "--child", dataDir.c_str(), seedText.c_str(), slowText.c_str(),
              static_cast<char*>(nullptr));
        // _exit skips the stdio buffers copied from the parent, which would otherwise be printed
        // twice. parentMain then reports the raw wait status, 32512 (127 * 256).
        _exit(127);
    }
    // The parent must give up its copy of the write end. While it is open the pipe never reaches
    // its end, and the drain after the kill would run into its time limit.
    close(fds[1]);
    c.report = fds[0];
    return c;
}

// Reads what is there until `until`, or until the child closes its end; returns false then.
bool readUntil(Child& c, Clock::time_point until, std::string& text, Report* watch) {
    for (;;) {
        const auto now = Clock::now();
        if (now >= until) return true;
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - now);
        // ppoll takes nanoseconds where poll takes whole milliseconds, too coarse for kill windows
        // a few milliseconds wide. 1.5 ms left becomes 0 s and 1500000 ns.
        timespec ts{static_cast<time_t>(left.count() / 1000000000),
                    static_cast<long>(left.count() % 1000000000)};
        pollfd p{c.report, POLLIN, 0};
        int n = ppoll(&p, 1, &ts, nullptr);
        if (n < 0 && errno == EINTR) continue;
        // A timeout goes back to the top, where the deadline test ends the loop.
        if (n <= 0) continue;
        char buf[65536];
        ssize_t got = read(c.report, buf, sizeof buf);
        if (got <= 0) return false;
        text.append(buf, static_cast<size_t>(got));
        if (watch && watch->firstBlockAt == Clock::duration{}) watch->firstBlockAt = Clock::now() - c.started;
        // The whole text is searched, not just the new bytes, because a read may end in the middle
        // of the "F" line. The newline in front is always there, as "F" follows "E".
        if (watch && watch->firstFlushAt == Clock::duration{} && text.find("\nF\n") != std::string::npos) {
            watch->firstFlushAt = Clock::now() - c.started;
        }
    }
}

std::string tail(const std::string& file, size_t bytes) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return "";
    std::string all;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, n);
    std::fclose(f);
    return all.size() > bytes ? all.substr(all.size() - bytes) : all;
}

struct Options {
    int cycles = 1000;
    std::uint32_t seed = 1;
    int maxDelayMs = 600;
    int slowDiskMicros = 500;  // each sync's wait; each write waits a fifth of it
    std::string dir;
    bool verbose = false;
};

// Each cycle may wipe the data folder, starts the game, kills it after a random delay, drains its
// report and compares the store with what was reported. Returns 0 when every cycle passed, 1 after
// failures and 2 when the test could not run.
int parentMain(const std::string& self, const Options& o) {
    std::string dir = o.dir;
    bool madeDir = false;
    if (dir.empty()) {
        // mkdtemp overwrites the X's in place, so the pattern must be a writable string, and it
        // holds the folder's real name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "bw-killtest-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("brackenwade-killtest: cannot make a folder");
            return 2;
        }
        dir = pattern;
        madeDir = true;
    }
    const std::string dataDir = dir + "/data";
    const std::string store = dataDir + "/settings.sqlite";
    const std::string log = dir + "/child.log";
    const Values defaults = firstLaunchDefaults();
    std::mt19937 rng(o.seed);

    int failures = 0, freshCycles = 0, freshEmpty = 0, freshLaunched = 0, killedInFlight = 0,
        killedInFirstLaunch = 0, killedBeforeAnyFlush = 0;
    long long confirmed = 0;
    // when a fresh child's first launch begins and ends its commit, learnt as it goes
    double commitStartMs = 25.0;
    double launchMs = 30.0;
    // What the store held at the end of the previous cycle, and so what the next child starts
    // from.
    Values durable;
    const auto begun = Clock::now();

    for (int cycle = 0; cycle < o.cycles; ++cycle) {
        // The first cycle is always fresh, so a folder given with --dir cannot bring in values
        // that durable does not know. Later cycles are fresh one time in four.
        const bool fresh = cycle == 0 || rng() % 4 == 0;
        if (fresh) {
            std::error_code ignored;
            std::filesystem::remove_all(dataDir, ignored);
            // Has to go together with the folder, or every old value would be reported as lost.
            durable.clear();
            ++freshCycles;
        }
        // half of the fresh starts are killed in their start-up, half of those close to the end of
        // the first launch's commit (when the first flush returns)
        double fromMs = 0.0, toMs = o.maxDelayMs;
        if (fresh && rng() % 2 == 0) {
            // With the starting guess of 30 ms this spans 0 to 45 ms. The narrower window below is
            // then 24.5 to 30.5 ms, and its max keeps the upper bound from falling below the lower
            // one, which the distribution requires.
            toMs = 1.5 * launchMs;
            if (rng() % 2 == 0) {
                fromMs = std::max(0.0, commitStartMs - 0.5);
                toMs = std::max(fromMs, launchMs) + 0.5;
            }
        }
        const auto delay = std::chrono::microseconds(static_cast<long long>(
            std::uniform_real_distribution<double>(fromMs * 1000.0, toMs * 1000.0)(rng)));
        // Gives each cycle its own seed, for example 100008 for seed 1 and cycle 5. Overflow wraps
        // harmlessly in unsigned arithmetic.
        const std::uint32_t childSeed = o.seed * 100003u + static_cast<std::uint32_t>(cycle);

        Child child = spawn(self, dataDir, childSeed, o.slowDiskMicros, log);
        if (child.pid < 0) {
            std::perror("brackenwade-killtest: cannot start the game");
            return 2;
        }
        std::string text;
        Report report;
        const bool alive = readUntil(child, child.started + delay, text, &report);
        // Sent even if the game has already ended: until waitpid collects it, its pid cannot pass
        // to another process.
        kill(child.pid, SIGKILL);
        int status = 0;
        // The child must be gone before the store is examined, so that it no longer writes to the
        // file or holds locks on it.
        waitpid(child.pid, &status, 0);
        // Lines written just before the kill are still in the pipe, and without them a finished
        // flush would look like values from nowhere. Here false, the end of the pipe, is the good
        // result. No report is passed, so this late reading cannot distort the timings.
        const bool drained = !readUntil(child, Clock::now() + std::chrono::seconds(10), text, nullptr);
        close(child.report);
        parse(text, report);
        if (report.firstFlushAt != Clock::duration{} && fresh) {
            const double ms = std::chrono::duration<double, std::milli>(report.firstFlushAt).count();
            // A moving average that gives the newest measurement a fifth of the weight: 30 ms
            // followed by a 40 ms launch becomes 32 ms. It follows the machine's speed without
            // jumping at one slow start.
            launchMs = 0.8 * launchMs + 0.2 * ms;
            const double startMs = std::chrono::duration<double, std::milli>(report.firstBlockAt).count();
            commitStartMs = 0.8 * commitStartMs + 0.2 * startMs;
        }

        std::vector<std::string> problems;
        if (!alive || !WIFSIGNALED(status)) {
            problems.push_back("the game ended by itself (status " + std::to_string(status) + ")");
        }
        if (!drained) problems.push_back("the report pipe stayed open after the kill");
        if (report.refused) problems.push_back("a flush returned false");
        Values expected = durable;
        for (const Values& block : report.flushed) applyWrites(expected, block);
        confirmed += static_cast<long long>(report.flushed.size());
        // A kill during a flush may leave the commit done or not done, so both states are
        // accepted, but no mixture of them.
        Values withFlight = expected;
        if (report.inFlight) applyWrites(withFlight, report.flight);
        if (report.flushed.empty()) ++killedBeforeAnyFlush;
        if (report.inFlight) {
            ++killedInFlight;
            // This flag in the block marks it as the first launch's.
            if (report.flight.count("FirstTimeLaunch")) ++killedInFirstLaunch;
        }

        Values stored;
        // A kill can come before the file exists. stored then stays empty, which passes only if
        // nothing was expected to be there.
        if (std::filesystem::exists(store)) {
            // Done before the game's own store class opens the file, since that class may move a
            // file aside.
            const std::string check = integrity(store);
            if (check != "ok") problems.push_back("integrity check: " + check);
            {
                engine::SqliteSettingsStore s(store);
                if (!s.isPersistent()) problems.push_back("the store does not take writes");
                if (!s.movedAsidePath().empty())
                    problems.push_back("the store was moved aside to " + s.movedAsidePath());
                stored = s.dump();
            }
        }
        // The text lists differences from the flushed values only, so keys of a block in flight
        // can appear in it as changed or never flushed.
        if (stored != expected && !(report.inFlight && stored == withFlight)) {
            problems.push_back("stored values are neither the flushed ones nor those with the last flush:" +
                               difference(stored, expected));
        }
        int defaultsThere = 0;
        for (const auto& entry : defaults) defaultsThere += static_cast<int>(stored.count(entry.first));
        // An empty store is allowed: the first launch never committed. Indexing a map adds a
        // missing key, but the flag is looked up only once all defaults are known to be present,
        // so stored is not altered.
        if (!stored.empty() &&
            (defaultsThere != static_cast<int>(defaults.size()) || stored["FirstTimeLaunch"] != "true")) {
            problems.push_back("first launch in part: " + std::to_string(defaultsThere) + " of " +
                               std::to_string(defaults.size()) + " defaults, FirstTimeLaunch " +
                               (stored.count("FirstTimeLaunch") ? stored["FirstTimeLaunch"] : "missing"));
        }
        if (fresh) ++(stored.empty() ? freshEmpty : freshLaunched);
        const double delayMs = std::chrono::duration<double, std::milli>(delay).count();
        if (!problems.empty()) {
            ++failures;
            std::printf("cycle %d FAILED (child seed %u, killed after %.2f ms%s):\n", cycle, childSeed,
                        delayMs, fresh ? ", fresh folder" : "");
            for (const std::string& p : problems) std::printf("  %s\n", p.c_str());
            std::printf("  game's log ends: %s\n", tail(log, 400).c_str());
            // The copy lies beside the data folder, so a later fresh cycle does not wipe it. It is
            // made after the checks, so any recovery they caused is already in it.
            std::error_code ignored;
            std::filesystem::copy(dataDir, dir + "/failed-" + std::to_string(cycle),
                                  std::filesystem::copy_options::recursive, ignored);
        } else if (o.verbose) {
            std::printf("cycle %d ok: killed after %.2f ms%s, %zu flushes confirmed%s\n", cycle, delayMs,
                        fresh ? " (fresh folder)" : "", report.flushed.size(),
                        report.inFlight ? ", one in flight" : "");
        }
        // Takes what was found, not what was expected: a block in flight that did land becomes
        // part of the base, and one loss is not reported again in every later cycle.
        durable = stored;
    }

    const double seconds = std::chrono::duration<double>(Clock::now() - begun).count();
    std::printf(
        "kill test: %d cycles, %d failures, %.1f s (seed %u, kills up to %d ms, syncs of %d us)\n"
        "  %d fresh folders: %d left with no defaults at all, %d with all of them and the flag\n"
        "  %d kills with a flush in flight (%d of them the first launch's), %d before any flush returned\n"
        "  %lld flushes confirmed by the game and checked; the first launch commits from ~%.1f to ~%.1f ms\n",
        o.cycles, failures, seconds, o.seed, o.maxDelayMs, o.slowDiskMicros, freshCycles, freshEmpty,
        freshLaunched, killedInFlight, killedInFirstLaunch, killedBeforeAnyFlush, confirmed, commitStartMs,
        launchMs);
    // Only a folder made by this run is removed, and only if nothing failed; one given with --dir
    // stays.
    if (madeDir && failures == 0) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    } else if (failures > 0) {
        std::printf("  files of the failed cycles kept in %s\n", dir.c_str());
    }
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0) {
        return childMain(argv[2], static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)),
                         std::atoi(argv[4]));
    }
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that lacks its value matches no branch and ends in the usage text.
        const bool hasValue = i + 1 < argc;
        if (arg == "--cycles" && hasValue) {
            o.cycles = std::atoi(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            o.seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--max-delay-ms" && hasValue) {
            o.maxDelayMs = std::atoi(argv[++i]);
        } else if (arg == "--slow-disk-us" && hasValue) {
            o.slowDiskMicros = std::atoi(argv[++i]);
        } else if (arg == "--dir" && hasValue) {
            o.dir = argv[++i];
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else {
            usage();
            return 2;
        }
    }
    // atoi gives 0 for text that is not a number, so such input is turned away here too.
    if (o.cycles < 1 || o.maxDelayMs < 1) {
        usage();
        return 2;
    }
    // An ignored signal stays ignored across fork and exec, so by default the game also gets an
    // error, not a fatal signal, from writing to a pipe with no reader.
    std::signal(SIGPIPE, SIG_IGN);
    // Linux resolves this path to the running program, so the children start whatever the current
    // folder or argv[0] is.
    return parentMain("/proc/self/exe", o);
}
