// The random-input tester itself: its rules fire on the states they name and not on the
// states a player can get out of, its escape path reaches the main screen from every screen,
// a failing session shrinks to a short script that brackenwade-sim's own commands replay to
// the same fault (a crash too), and every reproduction it once found stays fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/GameState.hpp"
#include "engine/Engine.hpp"
#include "nlohmann/json.hpp"
#include "platform/headless/SimCommands.hpp"
#include "tools/monkey/Isolation.hpp"
#include "tools/monkey/Session.hpp"
#include "tools/monkey/Shrink.hpp"

#ifndef BW_MONKEY_REGRESSIONS
#define BW_MONKEY_REGRESSIONS "regressions"
#endif

using namespace engine;
using namespace monkey;
using nlohmann::json;

namespace {

void runAll(Runner& runner, const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        ASSERT_TRUE(runner.run(line)) << line << ": " << runner.finding().describe();
}

// Rules: each case brings the game into a state by commands and, where no command can, by
// reaching into the engine or the store as a fault in the game would; then time passes.
struct RuleCase {
    const char* name;
    std::vector<std::string> before;
    std::function<void(Runner&)> fault;
    std::vector<std::string> after;
    Fault expected;
};

std::ostream& operator<<(std::ostream& out, const RuleCase& c) {
    return out << c.name;
}

class MonkeyRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(MonkeyRules, FireOnlyOnTheStatesTheyName) {
    const RuleCase& c = GetParam();
    Runner runner(Start{});
    runAll(runner, c.before);
    if (c.fault) c.fault(runner);
    for (const std::string& line : c.after) {
        if (!runner.run(line)) break;
    }
    EXPECT_EQ(runner.finding().fault, c.expected) << runner.finding().describe();
}

const RuleCase kRuleCases[] = {
    // the main screen's own switch-on falls due 1 s after it is built, at 3 s
    {"InputSwitchedOffForGood",
     {"wait 4"},
     [](Runner&) { Director::getInstance()->getEventDispatcher().setEnabled(false); },
     {"wait 9.9", "wait 0.2"},
     Fault::InputOff},
    {"InputOffForLessThanTheLimit",
     {"wait 4"},
     [](Runner&) { Director::getInstance()->getEventDispatcher().setEnabled(false); },
     {"wait 9.9", "frames 1"},
     Fault::None},
    {"PausedWithNoPopup",
     {"wait 2.5"},
     [](Runner&) { Director::getInstance()->pause(); },
     {"wait 12"},
     Fault::InputOff},
    // the pause menu takes touches while the director is paused: no fault however long
    {"PausedUnderThePauseMenu",
     {"goto play 0", "wait 1", "tap 100 723", "frames 1"},
     nullptr,
     {"wait 30"},
     Fault::None},
    {"BombStockBelowZero",
     {"wait 2.5"},
     [](Runner& r) { r.host().settings().setInt("globleBomb", -1); },
     {"frames 1"},
     Fault::NegativeBombs},
    {"RatingLowered",
     {"wait 2.5"},
     [](Runner& r) {
         r.host().settings().setInt("globleStar_7", 3);
         r.run("frames 1");
         r.host().settings().setInt("globleStar_7", 2);
     },
     {"frames 1"},
     Fault::StarsDown},
    {"RatingRaised",
     {"wait 2.5"},
     [](Runner& r) { r.host().settings().setInt("globleStar_7", 3); },
     {"frames 1"},
     Fault::None},
};

INSTANTIATE_TEST_SUITE_P(Cases, MonkeyRules, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MonkeyRunner, AWaitCutShortByAFindingIsRecordedAsTheFramesItRan) {
    Runner runner(Start{});
    ASSERT_TRUE(runner.run("wait 4"));
    Director::getInstance()->getEventDispatcher().setEnabled(false);
    EXPECT_FALSE(runner.run("wait 30"));
    ASSERT_EQ(runner.finding().fault, Fault::InputOff);
    // off from the first frame of the wait; found in the first frame past 10 s
    EXPECT_EQ(runner.executed().back(), "frames 602");
}

TEST(MonkeyRunner, IntegrityCheckPassesAFreshStoreAndNamesADamagedOne) {
    std::string file;
    {
        Runner runner(Start{});
        ASSERT_FALSE(runner.dataDir().empty());
        runner.host().settings().flush();
        file = runner.dataDir() + "/settings.sqlite";
        EXPECT_EQ(Runner::integrityProblem(file), "");
        EXPECT_TRUE(runner.finish()) << runner.finding().describe();
    }
    const std::string garbage =
        (std::filesystem::temp_directory_path() / "bw-monkey-garbage.sqlite").string();
    std::ofstream(garbage, std::ios::binary) << std::string(4096, '\x5a');
    EXPECT_NE(Runner::integrityProblem(garbage), "");
    std::filesystem::remove(garbage);
}

// Escape path: from every screen and popup, back to a main screen that takes input.
struct EscapeCase {
    const char* name;
    std::vector<std::string> setup;
    const char* screen;  // where the setup leaves the game
    const char* node;    // a node that must be there, or null
};

std::ostream& operator<<(std::ostream& out, const EscapeCase& c) {
    return out << c.name;
}

class MonkeyEscape : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(MonkeyEscape, ReachesAUsableMainScreenByKeysAndByTouch) {
    const EscapeCase& c = GetParam();
    for (Escape by : {Escape::ByKeys, Escape::ByTouch}) {
        SCOPED_TRACE(by == Escape::ByKeys ? "by keys" : "by touch");
        Runner runner(Start{});
        runAll(runner, c.setup);
        ASSERT_EQ(runner.host().screenName(), c.screen);
        if (c.node) {
            ASSERT_NE(runner.host().find(c.node), nullptr) << c.node;
        }
        const std::size_t before = runner.executed().size();
        EXPECT_TRUE(runner.escapeToMain(by)) << runner.finding().describe();
        EXPECT_TRUE(runner.onUsableMainScreen());
        EXPECT_GT(runner.executed().size(), before);
    }
}

const EscapeCase kEscapeCases[] = {
    {"Splash", {}, "SplaceScreen", nullptr},
    {"LevelSelection", {"wait 2.5", "goto levels"}, "LevelScene", nullptr},
    {"Loading", {"goto loading 0"}, "LoadingScreen", nullptr},
    {"Level", {"goto play 0", "wait 1"}, "PlayArea", nullptr},
    {"PauseMenu", {"goto play 0", "wait 1", "tap 100 723", "frames 1"}, "PlayArea", "popupItem3"},
    {"PowerUpPopup", {"goto play 3", "frames 2"}, "PlayArea", "okButton"},
    {"RewardPopup",
     {"wait 2.5", "goto play 0", "wait 1", "tap 45 495", "frames 2", "ad reward rewarded", "frames 2"},
     "PlayArea",
     "rewardPanel"},
    {"LevelOverAndFadingOut", {"goto play 0", "wait 82"}, "PlayArea", nullptr},
    {"HouseAdOnLevelComplete",
     {"goto complete 0", "wait 1.1", "goto complete 0", "wait 1.1", "goto complete 0", "wait 1.1",
      "goto complete 0", "wait 2"},
     "LevelComplete",
     "adPanel"},
    {"InTheBackground", {"goto play 0", "wait 1", "background"}, "PlayArea", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, MonkeyEscape, ::testing::ValuesIn(kEscapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A level selection whose back button never stops pulsing takes no tap there: the path by
// touch fails, the one by keys does not.
TEST(MonkeyEscapePath, ByTouchNeedsTheScreensOwnWayOutToTakeATap) {
    for (Escape by : {Escape::ByKeys, Escape::ByTouch}) {
        Runner runner(Start{});
        runAll(runner, {"wait 2.5", "goto levels"});
        runner.host().find("backButton")->runAction(RepeatForever::create(RotateBy::create(1.f, 10.f)));
        EXPECT_EQ(runner.escapeToMain(by), by == Escape::ByKeys) << runner.finding().describe();
        if (by == Escape::ByTouch) {
            EXPECT_EQ(runner.finding().fault, Fault::NoEscape);
            EXPECT_EQ(escapeOf(runner.finding()), Escape::ByTouch);
        }
    }
}

TEST(MonkeyEscapePath, FailsFromAMainScreenLeftPaused) {
    Runner runner(Start{});
    runAll(runner, {"wait 2.5"});
    Director::getInstance()->pause();
    EXPECT_FALSE(runner.escapeToMain());
    EXPECT_EQ(runner.finding().fault, Fault::InputOff) << runner.finding().describe();
}

TEST(MonkeySession, TheSameSeedPlaysTheSameSession) {
    SessionOptions options;
    options.seed = 11;
    options.events = 400;
    options.checkpointEvery = 150;
    const Outcome first = runSession(options);
    const Outcome second = runSession(options);
    EXPECT_EQ(first.executed, second.executed);
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_GE(first.events, 1);
}

// A rule of the test's own, which sessions break soon: the pause menu open with the music off
// (the switch on the main screen, then a level and its pause button).
std::string pausedWithMusicOff(GameHost& host) {
    return !MUSIC && host.screenName() == "PlayArea" && host.find("popupItem1")
               ? "pause menu open with the music off"
               : "";
}

// The first of a few seeds whose session breaks `rule`, run in a child process.
Outcome firstBreaking(const ExtraRule& rule, Start& start) {
    Outcome out;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SessionOptions options;
        options.seed = seed;
        options.events = 1500;
        options.checkpointEvery = 500;
        options.extraRule = rule;
        IsolationOptions isolation;
        isolation.quiet = true;
        out = runIsolated([&](Recorder& r) { return runSession(options, &r); }, isolation);
        if (out.finding.found()) {
            start = sessionStart(seed);
            return out;
        }
    }
    return out;
}

TEST(MonkeyShrink, AFailingSessionShrinksToAScriptThatTheSimsCommandsReplay) {
    Start start;
    const Outcome failing = firstBreaking(pausedWithMusicOff, start);
    ASSERT_EQ(failing.finding.fault, Fault::Planted) << failing.finding.describe();

    ShrinkOptions options;
    options.extraRule = pausedWithMusicOff;
    const ShrinkResult shrunk = shrink(start, failing, options);
    ASSERT_TRUE(shrunk.reproduced);
    EXPECT_EQ(shrunk.finding.fault, Fault::Planted);
    // a music switch, a way into a level, its pause button and a frame or two
    EXPECT_LE(shrunk.lines.size(), 12u) << reproductionScript(start, shrunk.finding, shrunk.lines);
    EXPECT_LT(shrunk.lines.size(), failing.executed.size());

    // the printed script, through nothing but the sim's command code, on a fresh store
    const std::string script = reproductionScript(start, shrunk.finding, shrunk.lines);
    const std::string data = (std::filesystem::temp_directory_path() / "bw-monkey-replay").string();
    std::filesystem::remove_all(data);
    {
        GameHostOptions host;
        host.seed = start.seed;
        host.adsMode = start.adsMode;
        host.dataDir = data;
        GameHost sim(host);
        bool quit = false;
        std::string state;
        for (const std::string& line : scriptLines(script)) state = runCommand(sim, line, quit);
        // the script's last command is "state"
        const json j = json::parse(state);
        EXPECT_EQ(j["MUSIC"], false) << script;
        EXPECT_EQ(j["screen"], "PlayArea") << script;
        EXPECT_EQ(json::parse(runCommand(sim, "node popupItem1", quit)).value("ok", true), true) << script;
    }
    std::filesystem::remove_all(data);
}

TEST(MonkeyShrink, ACrashKeepsItsCommandsAndShrinksToAScriptThatCrashesAgain) {
    const ExtraRule crashing = [](GameHost& host) {
        if (!pausedWithMusicOff(host).empty()) std::abort();
        return std::string();
    };
    Start start;
    const Outcome failing = firstBreaking(crashing, start);
    ASSERT_EQ(failing.finding.fault, Fault::Crash) << failing.finding.describe();
    EXPECT_EQ(failing.finding.code, SIGABRT);
    ASSERT_FALSE(failing.executed.empty());

    ShrinkOptions options;
    options.extraRule = crashing;
    const ShrinkResult shrunk = shrink(start, failing, options);
    ASSERT_TRUE(shrunk.reproduced);
    EXPECT_LE(shrunk.lines.size(), 12u) << shrunk.runs << " replays\n"
                                        << reproductionScript(start, shrunk.finding, shrunk.lines);
    const std::string script = reproductionScript(start, shrunk.finding, shrunk.lines);
    const Outcome again = replayLines(start, scriptLines(script), crashing, true, 60);
    EXPECT_TRUE(again.finding.sameKind(failing.finding)) << again.finding.describe() << "\n" << script;
}

// Every reproduction the tester has found, replayed with its rules: none may fail again.
std::vector<std::string> regressionFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(BW_MONKEY_REGRESSIONS, ec)) {
        if (entry.path().extension() == ".txt") files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// "# brackenwade-sim --seed N [--ads MODE] ..." names the start of a reproduction.
Start startOf(const std::string& script) {
    Start start;
    std::istringstream in(script);
    for (std::string word; in >> word;) {
        if (word == "--seed") in >> start.seed;
        if (word == "--ads") in >> start.adsMode;
    }
    return start;
}

class MonkeyRegression : public ::testing::TestWithParam<std::string> {};

TEST_P(MonkeyRegression, StaysFixed) {
    std::ifstream in(std::string(BW_MONKEY_REGRESSIONS) + "/" + GetParam());
    ASSERT_TRUE(in) << GetParam();
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    const Outcome out = replay(startOf(script), scriptLines(script));
    EXPECT_FALSE(out.finding.found()) << out.finding.describe();
}

INSTANTIATE_TEST_SUITE_P(Found, MonkeyRegression, ::testing::ValuesIn(regressionFiles()),
                         [](const auto& info) {
                             std::string name = info.param.substr(0, info.param.size() - 4);
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
