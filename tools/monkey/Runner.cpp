/*
 * Drives a headless game one text command at a time and stops at the first broken rule.
 * Runner::run records a command, hands it to the sim's command code, and onFrame checks the rules
 * as frames pass; whichever check fails first fills m_finding, after which further commands are
 * refused. The end checks steer the game back to its main screen with ordinary commands, then test
 * the settings file. replay strings these together for a given list, and the script functions turn
 * such lists into text and back.
 */
#include "tools/monkey/Runner.hpp"

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/services/SqliteSettingsStore.hpp"
#include "platform/headless/SimCommands.hpp"

using namespace engine;

namespace monkey {

const char* faultName(Fault fault) {
    switch (fault) {
        case Fault::None:
            return "none";
        case Fault::InputOff:
            return "input-off";
        case Fault::NoEscape:
            return "no-escape";
        case Fault::NegativeBombs:
            return "negative-bombs";
        case Fault::StarsDown:
            return "stars-down";
        case Fault::StoreDamaged:
            return "store-damaged";
        case Fault::Planted:
            return "planted";
        case Fault::Crash:
            return "crash";
        case Fault::Sanitizer:
            return "sanitizer";
        case Fault::Hang:
            return "hang";
    }
    return "unknown";
}

std::string Finding::describe() const {
    std::string text = faultName(fault);
    if (!detail.empty()) text += ": " + detail;
    return text;
}

namespace {

constexpr const char* kBombStock = "globleBomb";

// Under /dev/shm where there is one: every settings write is flushed to disk, and a launch
// writes its defaults, which a memory file system does without waiting for the disk.
std::string freshFolder() {
    // The environment variable wins, then a writable /dev/shm, then the system's temporary folder.
    // An empty result means the folder could not be made.
    std::error_code ec;
    std::filesystem::path base = "/dev/shm";
    if (const char* chosen = std::getenv("BW_MONKEY_TMPDIR")) {
        base = chosen;
    } else if (!std::filesystem::is_directory(base, ec) || access(base.c_str(), W_OK) != 0) {
        base = std::filesystem::temp_directory_path(ec);
    }
    // mkdtemp overwrites the X's in this buffer, so the pattern itself becomes the path.
    std::string pattern = (base / "bw-monkey-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

std::string firstWord(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    return word;
}

// Findings of the same rule on different screens or for different reasons are told apart
// while shrinking: the code says where.
int screenCode(const std::string& screen) {
    static const char* const kScreens[] = {"SplaceScreen",  "MainScreen", "LevelScene",
                                           "LoadingScreen", "PlayArea",   "LevelComplete"};
    // Positions count from 1, so "LevelScene" gives 3, and 0 is left for a name not in the list.
    for (int i = 0; i < 6; ++i) {
        if (screen == kScreens[i]) return i + 1;
    }
    return 0;
}

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", s);
    return text;
}

}  // namespace

Runner::Runner(const Start& start, ExtraRule extra, Recorder* recorder)
    : m_extra(std::move(extra)), m_recorder(recorder) {
    m_dataDir = freshFolder();
    GameHostOptions options;
    // no folder could be made: the store lives in memory and the integrity check is skipped
    options.dataDir = m_dataDir;
    options.seed = start.seed;
    options.adsMode = start.adsMode;
    for (int i = 0; i < 50; ++i) m_starKeys[i] = "globleStar_" + std::to_string(i);
    m_host = std::make_unique<GameHost>(options);
    // The observer captures this, so the runner must stay at its address while the host lives;
    // copying is deleted for that reason too.
    m_host->setFrameObserver([this] { return onFrame(); });
    // Sets the baseline: m_bestStars starts at zero, so the ratings stored at launch become the
    // floor for later checks.
    checkStars();
}

Runner::~Runner() {
    // The host goes first, so that its store is closed before the folder under it is deleted.
    m_host.reset();
    if (!m_dataDir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_dataDir, ignored);
    }
}

unsigned long long Runner::frames() const {
    return Director::getInstance()->getFrameCount();
}

double Runner::gameSeconds() const {
    return Director::getInstance()->getTotalTime();
}

void Runner::fail(Fault fault, std::string detail, int code) {
    // The first finding stands. Later checks in the same frame or command may fail as a
    // consequence and must not hide the cause.
    if (m_finding.found()) return;
    m_finding.fault = fault;
    m_finding.code = code;
    m_finding.detail = std::move(detail);
}

std::string Runner::where() const {
    Director* d = Director::getInstance();
    std::string text =
        "on " + (m_host->screenName().empty() ? std::string("no screen") : m_host->screenName());
    if (d->isInTransition()) text += " (transition)";
    if (d->isPaused()) text += " (paused)";
    if (!d->getEventDispatcher().isEnabled()) text += " (input off)";
    text += " at " + seconds(d->getTotalTime()) + " s";
    return text;
}

bool Runner::run(const std::string& line) {
    if (m_finding.found()) return false;
    // Recorded before it runs, so a command that crashes the process is still the last one in the
    // recorder.
    m_executed.push_back(line);
    if (m_recorder) m_recorder->append(line);
    m_framesInCommand = 0;
    bool quit = false;
    runCommand(*m_host, line, quit);
    // Only a finding made during the command leads here. If "wait 1" breaks a rule on its 7th
    // frame, the record becomes "frames 7"; other commands keep their text.
    if (m_finding.found()) {
        const std::string word = firstWord(line);
        if (word == "wait" || word == "frames") {
            // the rest of the wait never ran: say so, so that the script stops where this did
            m_executed.back() = "frames " + std::to_string(m_framesInCommand);
            if (m_recorder) m_recorder->replaceLast(m_executed.back());
        }
        return false;
    }
    // Repeated here because a command may change the settings without running a frame.
    checkStock();
    checkStars();
    return !m_finding.found();
}

bool Runner::onFrame() {
    ++m_framesInCommand;
    checkInput();
    checkStock();
    if (Director::getInstance()->getRunningScene() != m_lastScene) {
        // stored ratings change only when a screen is built
        m_lastScene = Director::getInstance()->getRunningScene();
        checkStars();
    }
    // The caller's rule is skipped once a built-in one has failed in this frame.
    if (m_extra && !m_finding.found()) {
        std::string broken = m_extra(*m_host);
        if (!broken.empty()) fail(Fault::Planted, broken + " " + where());
    }
    // False tells the host to stop the frames of the current command.
    return !m_finding.found();
}

void Runner::checkInput() {
    Director* d = Director::getInstance();
    const char* reason = nullptr;
    int code = 0;
    if (!d->getEventDispatcher().isEnabled()) {
        reason = "the event dispatcher is off";
        code = 1;
    } else if (d->isInTransition()) {
        reason = "a transition is running";
        code = 2;
    } else if (d->isPaused()) {
        // a popup's menu takes touches while the director is paused
        const Node* menu = m_host->find("popupMenu");
        // With a visible popup the reason stays null, so the pause counts as input being on and
        // the clock below is reset.
        if (!menu || !menu->isVisible()) reason = "the director is paused with no popup open";
        code = 3;
    }
    if (!reason) {
        m_offSince = -1.0;
        return;
    }
    const double now = d->getTotalTime();
    // The clock starts at the first blocked frame and keeps running when the reason changes, for
    // example from a transition to a disabled dispatcher. Only a frame with input on resets it.
    if (m_offSince < 0.0) {
        m_offSince = now;
        m_offReason = reason;
    }
    // The small margin keeps rounding in the summed frame times from failing a wait of exactly the
    // limit. Input off since 3.00 s passes at 13.00 s and fails at 13.02 s.
    if (now - m_offSince > kInputOffLimit + 1e-6) {
        // The units digit of the code gives the reason and the rest the screen: a transition stuck
        // on "LevelScene" gives 2 + 10 * 3 = 32.
        fail(Fault::InputOff,
             "input off for " + seconds(now - m_offSince) + " s (" + m_offReason + " from " +
                 seconds(m_offSince) + " s; now " + reason + ") " + where(),
             code + 10 * screenCode(m_host->screenName()));
    }
}

void Runner::checkStock() {
    const int bombs = m_host->settings().getInt(kBombStock);
    if (bombs < 0) fail(Fault::NegativeBombs, "\"globleBomb\" is " + std::to_string(bombs) + " " + where());
}

void Runner::checkStars() {
    SettingsStore& store = m_host->settings();
    for (int i = 0; i < 50; ++i) {
        const int stars = store.getInt(m_starKeys[i]);
        // The floor rises with each better rating: after 2 and then 3 stars, a stored 1 is
        // reported as going from 3 to 1. Equal values pass.
        if (stars < m_bestStars[i]) {
            fail(Fault::StarsDown, "\"" + m_starKeys[i] + "\" went from " + std::to_string(m_bestStars[i]) +
                                       " to " + std::to_string(stars) + " " + where());
            return;
        }
        m_bestStars[i] = stars;
    }
}

bool Runner::onUsableMainScreen() const {
    Director* d = Director::getInstance();
    return d->isAnimating() && m_host->screenName() == "MainScreen" && !d->isInTransition() &&
           !d->isPaused() && d->getEventDispatcher().isEnabled();
}

bool Runner::tapNode(const Node* node) {
    const Vec2 c = m_host->centreOf(node);
    char line[64];
    // The tap goes through run as text with whole coordinates, so the recorded line repeats
    // exactly the tap that was made.
    std::snprintf(line, sizeof line, "tap %.0f %.0f", std::round(c.x), std::round(c.y));
    return run(line);
}

namespace {

bool busy(const Node* node) {
    return node->getNumberOfRunningActions() > 0;
}

}  // namespace

// Each step looks at the current state afresh and makes one move, since a tap or key may open a
// popup, start a transition or do nothing. A step may run two commands, so the step limit is not a
// command count.
bool Runner::escapeToMain(Escape by, int steps) {
    Director* d = Director::getInstance();
    const bool touch = by == Escape::ByTouch;
    for (int step = 0; step < steps && !m_finding.found(); ++step) {
        if (onUsableMainScreen()) return true;
        // Tested before the screen is looked at, because taps and keys are of no use while the
        // game is in the background.
        if (!d->isAnimating()) {
            // in the background: a full-screen ad covers the game (the player closes it), or
            // the window is hidden (the player brings it back)
            const std::string& ad = m_host->ads().fullScreenPlacement();
            run(m_host->ads().fullScreen() != SimulatedAdService::FullScreen::None
                    ? "ad dismissed " + ad
                    : std::string("foreground"));
            continue;
        }
        if (d->isInTransition() || !d->getEventDispatcher().isEnabled()) {
            // a hand-over or a screen still switching input on: give it time
            run("wait 1");
            continue;
        }
        // the node to tap, or a key, or nothing (wait)
        const std::string screen = m_host->screenName();
        const Node* tap = nullptr;
        bool key = false;
        if (screen == "PlayArea") {
            // An open popup is dealt with first in both modes. By touch, leaving "PlayArea" thus
            // takes two steps: "backButton" opens the pause menu, then "popupItem3" is tapped.
            if (m_host->find("popupMenu")) {
                // the reward and power-up popups close with OK; the pause menu goes home
                tap = m_host->find("okButton");
                if (!tap) tap = m_host->find("popupItem3");
                // A popup with neither button is left by the back key, even on the touch path.
                key = !tap;
            } else if (touch) {
                tap = m_host->find("backButton");  // the pause menu, then home
            } else {
                key = true;
            }
        } else if (screen == "LevelScene") {
            if (touch) {
                tap = m_host->find("backButton");
            } else {
                key = true;
            }
        } else if (screen == "LevelComplete") {
            if (touch) {
                // the house ad, once slid in, is closed first; the home button once popped in
                const Node* panel = m_host->find("adPanel");
                // The panel counts as slid in once it is at rest above -1. While it is still
                // moving, neither branch picks a node and the step becomes a wait.
                if (panel && panel->getPositionY() > -1.f && !busy(panel)) {
                    tap = m_host->find("closeButton");
                } else if (!panel || !busy(panel)) {
                    tap = m_host->find("buttons.0");
                }
            } else {
                key = true;
            }
        }
        // A node that is animating or scaled to zero is not tapped; it gets half a second to
        // settle and is looked up again in the next step.
        if (tap && !busy(tap) && tap->getScaleX() > 0.f) {
            tapNode(tap);
            run("frames 2");
        } else if (key) {
            run("key back");
            run("frames 2");
        } else {
            // splash, loading, a button still popping in or pulsing, or a main screen that
            // does not take input yet
            run(tap ? "wait 0.5" : "wait 1");
        }
    }
    if (m_finding.found()) return false;
    // The loop tests for success before each move, so the result of the last move is tested here.
    if (onUsableMainScreen()) return true;
    // The code carries screen and path: stuck on "PlayArea" gives 5 by keys and 105 by touch,
    // which escapeOf reads back.
    fail(Fault::NoEscape,
         "no way back to a usable main screen in " + std::to_string(steps) + " steps of " +
             (touch ? "taps on the ways out" : "back keys, popup exits") + " and waits; ended " + where(),
         screenCode(m_host->screenName()) + (touch ? kByTouchCode : 0));
    return false;
}

Escape escapeOf(const Finding& finding) {
    // Codes below kByTouchCode come from the key path, so a replay of such a finding must end with
    // keys to meet it again.
    return finding.fault == Fault::NoEscape && finding.code < Runner::kByTouchCode ? Escape::ByKeys
                                                                                   : Escape::ByTouch;
}

std::string Runner::integrityProblem(const std::string& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle that holds the message and must be closed;
        // without one, closing null does nothing.
        std::string message = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return "cannot open " + file + ": " + message;
    }
    std::string rows;
    char* error = nullptr;
    // SQLite gives a single row "ok" for a sound file, else a row per problem; these are joined
    // with "; ". Returning 0 lets the query go on.
    auto collect = [](void* out, int columns, char** values, char**) {
        auto* text = static_cast<std::string*>(out);
        for (int i = 0; i < columns; ++i) {
            if (!text->empty()) *text += "; ";
            *text += values[i] ? values[i] : "NULL";
        }
        return 0;
    };
    const int rc = sqlite3_exec(db, "PRAGMA integrity_check", collect, &rows, &error);
    std::string problem;
    if (rc != SQLITE_OK) {
        problem = std::string("integrity check could not run: ") + (error ? error : sqlite3_errstr(rc));
    } else if (rows != "ok") {
        problem = "integrity check: " + rows;
    }
    // The message belongs to SQLite and has been copied into problem by now. Freeing null is
    // harmless.
    sqlite3_free(error);
    sqlite3_close(db);
    return problem;
}

bool Runner::finish(Escape by) {
    // The store is checked only after a successful escape, so a no-escape finding ends the run
    // first.
    return escapeToMain(by) && checkStore();
}

bool Runner::checkStore() {
    if (m_finding.found()) return false;
    if (m_dataDir.empty()) return true;
    // Writes still held by the store must reach the file before a second connection examines it.
    m_host->settings().flush();
    // Another kind of store has no moved-aside path to ask about, so that test is skipped for it.
    if (auto* sqlite = dynamic_cast<SqliteSettingsStore*>(&m_host->settings())) {
        if (!sqlite->movedAsidePath().empty()) {
            fail(Fault::StoreDamaged, "the store moved its file aside to " + sqlite->movedAsidePath());
            return false;
        }
    }
    const std::string problem = integrityProblem(m_dataDir + "/settings.sqlite");
    if (!problem.empty()) fail(Fault::StoreDamaged, problem);
    return !m_finding.found();
}

Outcome replay(const Start& start, const std::vector<std::string>& lines, const ExtraRule& extra,
               Recorder* recorder, Escape finalEscape) {
    Outcome out;
    {
        // The inner scope ends the runner, and with it the game and its data folder, before the
        // outcome is returned.
        Runner runner(start, extra, recorder);
        for (const std::string& line : lines) {
            if (!runner.run(line)) break;
        }
        // Taken before the end checks add commands of their own. With 5 given lines and a finding
        // in the 3rd, tail is 3.
        out.tail = runner.executed().size();
        if (recorder) recorder->endOfGiven();
        // After a finding the end checks are skipped, so executed ends with the command that broke
        // the rule.
        if (!runner.finding().found()) runner.finish(finalEscape);
        out.finding = runner.finding();
        out.executed = runner.executed();
        out.frames = runner.frames();
        out.gameSeconds = runner.gameSeconds();
    }
    return out;
}

std::string reproductionScript(const Start& start, const Finding& finding,
                               const std::vector<std::string>& lines) {
    std::string script = "# " + finding.describe() + "\n";
    script += "# brackenwade-sim --seed " + std::to_string(start.seed) + " --data-dir \"$(mktemp -d)\"";
    // The ads option is written only when it differs from Start's default.
    if (start.adsMode != "manual") script += " --ads " + start.adsMode;
    script += " --script THIS_FILE\n";
    if (finding.fault == Fault::StoreDamaged)
        script += "# then: sqlite3 DATA_DIR/settings.sqlite \"PRAGMA integrity_check\"\n";
    for (const std::string& line : lines) script += line + "\n";
    script += "scene\nstate\n";
    return script;
}

std::vector<std::string> scriptLines(const std::string& script) {
    std::vector<std::string> lines;
    std::istringstream in(script);
    for (std::string line; std::getline(in, line);) {
        // Accepts scripts with CRLF line ends, where getline leaves the carriage return on the
        // line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto first = line.find_first_not_of(" \t");
        // A "#" counts as a comment only as the first character after blanks; later in a line it
        // stays part of the command. Indentation of kept lines is preserved.
        if (first == std::string::npos || line[first] == '#') continue;
        lines.push_back(line);
    }
    return lines;
}

}  // namespace monkey
