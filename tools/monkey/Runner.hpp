#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/GameHost.hpp"
#include "tools/monkey/Finding.hpp"

namespace monkey {

/// How a run starts: the sim's --seed and --ads options. Every run gets a fresh data folder.
struct Start {
    std::uint32_t seed = 1;
    std::string adsMode = "manual";
};

/// How an escape path leaves a screen: back keys (and the popups' exits), or taps on each
/// screen's own ways out (pause button then home, back button, home button, the house ad's
/// close button), which also proves that the screens take touches.
enum class Escape { ByKeys, ByTouch };

/// A rule of a caller's own, checked after every frame: a message when broken, "" when kept.
using ExtraRule = std::function<std::string(GameHost&)>;

/// Where the commands of a run land as they run (the isolated runner keeps them in memory
/// shared with its parent, so that they outlive a crash).
class Recorder {
public:
    virtual ~Recorder() = default;
    virtual void append(const std::string& line) = 0;
    /// Replaces the last line appended (a wait cut short at a broken rule).
    virtual void replaceLast(const std::string& line) = 0;
    /// The lines so far were the given ones; what follows are the end checks' own.
    virtual void endOfGiven() {}
};

/// The game launched headless on a fresh data folder, driven one sim command at a time
/// through the sim's own command code, with the tester's rules watched after every frame:
/// input never off for longer than `inputOffLimit` seconds of game time (dispatcher off, a
/// transition that does not end, or a paused director with no popup to take a touch), the
/// stored bomb stock never below 0, no level's stored rating ever lower than before, and a
/// caller's extra rule. One at a time per process (as GameHost).
class Runner {
public:
    static constexpr double kInputOffLimit = 10.0;
    static constexpr int kEscapeSteps = 20;
    /// Added to a no-escape finding's code when the path was by touch.
    static constexpr int kByTouchCode = 100;

    explicit Runner(const Start& start, ExtraRule extra = {}, Recorder* recorder = nullptr);
    ~Runner();
    Runner(const Runner&) = delete;
    Runner& operator=(const Runner&) = delete;

    /// Runs one command line as the sim would; false once a rule is broken (then nothing
    /// more runs). A wait or frames command stops at the frame that broke the rule, and is
    /// recorded as "frames K" for the frames it ran.
    bool run(const std::string& line);
    /// Tries to reach the main screen, taking input and not paused, in at most `steps` steps
    /// (a back key or a tap on a way out, a foreground, or a wait of up to a second), each run
    /// as commands like any other. False, with a no-escape finding, if it does not.
    bool escapeToMain(Escape by = Escape::ByKeys, int steps = kEscapeSteps);
    /// The settings file, flushed, passes SQLite's integrity check and was never moved aside.
    bool checkStore();
    /// The checks of a run's end: the escape path, then the store's.
    bool finish(Escape by = Escape::ByTouch);

    /// The main screen is up, no transition runs, input is on and the director is not paused.
    bool onUsableMainScreen() const;
    const Finding& finding() const { return m_finding; }
    /// Every command run, the last cut short at a broken rule.
    const std::vector<std::string>& executed() const { return m_executed; }
    GameHost& host() { return *m_host; }
    const std::string& dataDir() const { return m_dataDir; }
    unsigned long long frames() const;
    double gameSeconds() const;

    /// PRAGMA integrity_check of a settings file through its own connection: "" when "ok",
    /// else what SQLite says.
    static std::string integrityProblem(const std::string& file);

private:
    bool onFrame();
    void checkInput();
    void checkStock();
    void checkStars();
    void fail(Fault fault, std::string detail, int code = 0);
    bool tapNode(const engine::Node* node);
    std::string where() const;

    std::string m_dataDir;
    std::unique_ptr<GameHost> m_host;
    ExtraRule m_extra;
    Recorder* m_recorder;
    std::vector<std::string> m_executed;
    Finding m_finding;
    int m_framesInCommand = 0;
    double m_offSince = -1.0;
    std::string m_offReason;
    std::array<int, 50> m_bestStars{};
    std::array<std::string, 50> m_starKeys;
    const engine::Scene* m_lastScene = nullptr;
};

/// A whole run of given commands: what it found and what it ran.
struct Outcome {
    Finding finding;
    std::vector<std::string> executed;
    /// executed[0, tail) are the given commands (cut at a finding); the rest are the final
    /// escape path's.
    std::size_t tail = 0;
    /// Commands a session made up (0 for a replay).
    long events = 0;
    unsigned long long frames = 0;
    double gameSeconds = 0.0;
};

/// Runs `lines` in order, then the end checks (escape path, store integrity).
Outcome replay(const Start& start, const std::vector<std::string>& lines, const ExtraRule& extra = {},
               Recorder* recorder = nullptr, Escape finalEscape = Escape::ByTouch);

/// The final escape path a replay of a finding needs: the one that failed for a no-escape
/// finding, the end checks' own (by touch) for the rest.
Escape escapeOf(const Finding& finding);

/// A reproduction for brackenwade-sim: a comment with the finding and the command line, the
/// commands, then "scene" and "state" to show where it ended.
std::string reproductionScript(const Start& start, const Finding& finding,
                               const std::vector<std::string>& lines);
/// The command lines of a script (comments and blank lines left out).
std::vector<std::string> scriptLines(const std::string& script);

}  // namespace monkey
