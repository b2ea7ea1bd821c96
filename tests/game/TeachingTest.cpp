// What teaches a new player, end to end through the headless host's real input path and
// 1/60 s frames: level 1's cast hint, each level's goal in words, the card of each later
// mode, the cast zone's outline, Escape as the pause key, the result against the goal, and
// the squeezed screens centred in the window.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "platform/headless/GameHost.hpp"
#include "play/PlayArea.hpp"
#include "screens/LevelComplete.hpp"
#include "tests/engine/TempDir.hpp"

using engine::Node;
using engine::Vec2;

namespace {

// The play mode of each level index, as the level grid has it: -1 plain, 0 two-fish hook,
// 1 catch count, 2 net.
constexpr int kModes[50] = {
    -1, -1, -1, -1, 1, -1, 1, 0, 0, 0,  //
    0,  0,  1,  0,  1, 2,  2, 2, 2, 0,  //
    1,  2,  0,  1,  2, 0,  1, 2, 0, 1,  //
    2,  0,  1,  2,  0, 1,  2, 0, 1, 2,  //
    0,  1,  2,  0,  1, 2,  0, 1, 2, 0,
};
// seconds on the countdown by tens of levels
constexpr int kTimes[5] = {80, 100, 120, 140, 160};

class Teaching : public ::testing::Test {
protected:
    void launch(GameHostOptions options = {}) {
        m_host.reset();
        m_host = std::make_unique<GameHost>(std::move(options));
    }
    GameHost& host() {
        if (!m_host) launch();
        return *m_host;
    }
    engine::Director* director() { return engine::Director::getInstance(); }

    PlayArea* play(int level) {
        EXPECT_TRUE(host().gotoScreen("play", level));
        auto* area = host().screenAs<PlayArea>();
        EXPECT_NE(area, nullptr);
        return area;
    }
    /// Every power-up popup and mode card seen: nothing holds the level.
    void seenEverything() {
        for (int i = 0; i < 4; ++i) host().settings().setBool(fmt("globleFlgLock_%d", i), true);
        for (int i = 0; i < 3; ++i) host().settings().setBool(fmt("globleFlgMode_%d", i), true);
    }
    /// A tap at a design point of the play area (window points are design points here).
    void tapDesign(float x, float y) { host().tapAndStep(x, y); }
    void tapNode(const Node* node) {
        ASSERT_NE(node, nullptr);
        const Vec2 c = host().centreOf(node);
        host().tapAndStep(c.x, c.y);
    }
    static bool shown(const Node* node) {
        if (!node || node->getPosition() == kParked) return false;
        for (const Node* n = node; n; n = n->getParent()) {
            if (!n->isVisible()) return false;
        }
        return true;
    }
    static bool rodsIdle(const PlayArea* area) {
        return area->rope->getNumberOfRunningActions() == 0 &&
               area->flyingHook->getNumberOfRunningActions() == 0;
    }
    std::string text(const std::string& name) {
        auto* label = dynamic_cast<engine::Label*>(host().find(name));
        return label ? label->getString() : "<no label " + name + ">";
    }

    std::unique_ptr<GameHost> m_host;
};

TEST_F(Teaching, Level1ShowsTheCastHintUntilTheFirstCastAndNotOnTheNextVisit) {
    TempDir data;
    GameHostOptions o;
    o.dataDir = data.path();
    launch(o);
    EXPECT_FALSE(host().settings().getBool("globleFlgCastHint", true)) << "a fresh store fills the flag in";
    PlayArea* area = play(0);
    EXPECT_TRUE(shown(area->castHint));
    EXPECT_TRUE(shown(area->castHintLabel));
    EXPECT_EQ(area->castHintLabel->getString(), "Tap the water to cast");
    EXPECT_GT(area->castHint->getNumberOfRunningActions(), 0) << "the pointer moves";
    // the pointer's tip is in the water, inside the cast zone
    const Vec2 tip = area->castHint->getPosition();
    EXPECT_LT(tip.y, 400.f);
    EXPECT_TRUE(area->tapZone->getBoundingBox().containsPoint(tip));

    // a miss outside the zone casts nothing and keeps the hint
    tapDesign(80, 100);
    EXPECT_TRUE(rodsIdle(area));
    EXPECT_TRUE(shown(area->castHint));
    host().wait(3);  // the hint outlasts the goal's two seconds
    EXPECT_TRUE(shown(area->castHint));

    tapDesign(512, 250);
    EXPECT_FALSE(rodsIdle(area)) << "the tap cast";
    EXPECT_FALSE(shown(area->castHint));
    EXPECT_FALSE(shown(area->castHintLabel));
    EXPECT_TRUE(host().settings().getBool("globleFlgCastHint", false));

    PlayArea* again = play(0);
    EXPECT_FALSE(shown(again->castHint));
    EXPECT_FALSE(shown(again->castHintLabel));

    // a new launch on the same store remembers it too
    launch(o);
    EXPECT_FALSE(shown(play(0)->castHint));
}

TEST_F(Teaching, OnlyLevel1ShowsTheCastHint) {
    for (int level : {1, 2, 5}) {
        PlayArea* area = play(level);
        EXPECT_FALSE(shown(area->castHint)) << "level index " << level;
        EXPECT_FALSE(shown(area->castHintLabel)) << "level index " << level;
    }
}

TEST_F(Teaching, EveryLevelStartsWithItsGoalInWordsForAboutTwoSeconds) {
    seenEverything();
    for (int L = 0; L < 50; ++L) {
        SCOPED_TRACE("level index " + std::to_string(L));
        PlayArea* area = play(L);
        const int mode = kModes[L];
        const int seconds = kTimes[L / 10];
        ASSERT_EQ(viewType, mode) << "the grid and the game agree";
        std::string goal;
        std::string rule;
        if (mode == 1) {
            goal = "Catch these " + std::to_string(L / 2 + 5) + ", in order, in " + std::to_string(seconds) +
                   " seconds";
            rule = "Only the fish shown counts";
        } else {
            goal = "Score " + std::to_string(20 * L + 50) + " in " + std::to_string(seconds) + " seconds" +
                   (mode == 2 ? " with the net" : "");
            rule = mode == 0   ? "Two fish on one hook: +10 each"
                   : mode == 2 ? "Fish +10   big fish -20   junk -10"
                               : "Fish +10   big fish -15   junk -10";
        }
        EXPECT_EQ(text("goalLabel"), goal);
        EXPECT_EQ(text("goalRuleLabel"), rule);
        EXPECT_TRUE(shown(area->goalPanel));
        // the pointers stand under the counters the words name: the countdown, and the score
        // or the wanted fish
        const Node* counter = mode == 1 ? static_cast<Node*>(area->targetFrame) : area->hudButtons[6];
        for (auto [pointer, plate] :
             {std::pair<const Node*, const Node*>{area->goalPointers[0], area->hudButtons[7]},
              std::pair<const Node*, const Node*>{area->goalPointers[1], counter}}) {
            ASSERT_TRUE(shown(pointer));
            const auto box = pointer->getBoundingBox();
            const auto target = plate->getBoundingBox();
            EXPECT_GE(box.getMaxX(), target.getMinX());
            EXPECT_LE(box.getMinX(), target.getMaxX());
            EXPECT_NEAR(box.getMaxY(), target.getMinY(), 16.f) << "the tip meets the counter's lower edge";
        }
        host().wait(1.9);
        EXPECT_TRUE(shown(area->goalPanel));
        host().wait(0.6);
        EXPECT_FALSE(shown(area->goalPanel));
        EXPECT_FALSE(shown(area->goalPointers[0]));
        EXPECT_FALSE(shown(area->goalPointers[1]));
    }
}

TEST_F(Teaching, TheGoalTakesNoTouch) {
    seenEverything();
    PlayArea* area = play(5);
    ASSERT_TRUE(shown(area->goalPanel));
    // a tap on the water under the goal's bar casts as ever
    const Vec2 under = area->goalPanel->getPosition();
    tapDesign(under.x, 300);
    EXPECT_FALSE(rodsIdle(area));
    EXPECT_TRUE(shown(area->goalPanel));
    EXPECT_FALSE(director()->isPaused());
}

struct ModeCardCase {
    int level;
    int mode;
    bool afterPowerUp;  // the level brings a power-up too: its popup comes first
    const char* title;
    int laterLevel;  // a later level of the same mode, which shows no card
};
void PrintTo(const ModeCardCase& c, std::ostream* os) {
    *os << "level index " << c.level;
}

class ModeCard : public Teaching, public ::testing::WithParamInterface<ModeCardCase> {};

TEST_P(ModeCard, AppearsOnceOnTheFirstLevelOfItsModeAndHoldsTheClock) {
    const ModeCardCase& c = GetParam();
    // a fresh store: the later level first, as a player with a saved file might
    PlayArea* later = play(c.laterLevel);
    EXPECT_EQ(host().find("modeCardPanel"), nullptr);
    EXPECT_FALSE(later->popupMenu && later->popupMenu->getParent());

    PlayArea* area = play(c.level);
    ASSERT_TRUE(director()->isPaused());
    if (c.afterPowerUp) {
        EXPECT_EQ(host().find("modeCardPanel"), nullptr) << "never two popups at a time";
        tapNode(area->okButton);
        ASSERT_TRUE(director()->isPaused()) << "the card follows the power-up popup";
    }
    ASSERT_NE(host().find("modeCardPanel"), nullptr);
    EXPECT_EQ(text("modeCardTitle"), c.title);
    EXPECT_TRUE(host().settings().getBool(fmt("globleFlgMode_%d", c.mode), false));

    // the clock stands still under the card, and keys wait
    const std::string start = area->timerLabel->getString();
    host().wait(3);
    host().keyReleased(kEscapeKey);
    host().back();
    host().frames(1);
    ASSERT_EQ(host().screenName(), "PlayArea");
    EXPECT_EQ(area->timerLabel->getString(), start);
    EXPECT_EQ(host().find("popupItem1"), nullptr) << "no pause menu over the card";

    // a touch on the card's words keeps it; OK closes it and the clock runs
    tapNode(host().find("modeCardLines.1"));
    ASSERT_NE(host().find("modeCardPanel"), nullptr);
    tapNode(area->okButton);
    EXPECT_FALSE(director()->isPaused());
    EXPECT_EQ(host().find("modeCardPanel"), nullptr);
    host().wait(1.1);
    EXPECT_EQ(area->timerLabel->getString(), std::to_string(std::stoi(start) - 1));

    PlayArea* second = play(c.level);
    EXPECT_FALSE(director()->isPaused());
    EXPECT_EQ(host().find("modeCardPanel"), nullptr);
    EXPECT_EQ(second->pendingModeCard, -1);
}

INSTANTIATE_TEST_SUITE_P(LaterModes, ModeCard,
                         ::testing::Values(ModeCardCase{4, 1, false, "Catch the series", 6},
                                           ModeCardCase{7, 0, true, "Two fish on one hook", 8},
                                           ModeCardCase{15, 2, true, "Throw the net", 16}),
                         [](const ::testing::TestParamInfo<ModeCardCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

TEST_F(Teaching, PlainLevelsShowNoModeCard) {
    for (int level : {0, 1, 2, 3, 5}) {
        play(level);
        EXPECT_EQ(host().find("modeCardPanel"), nullptr) << "level index " << level;
    }
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(host().settings().getBool(fmt("globleFlgMode_%d", i), true));
}

struct ZoneCase {
    int level;
    float x, y;    // a tap, design points
    bool outline;  // the zone's outline shows
    bool buzz;     // the wrong-tap sound plays
    bool cast;     // the line goes out
};
void PrintTo(const ZoneCase& c, std::ostream* os) {
    *os << "level index " << c.level << " tap (" << c.x << ", " << c.y << ")";
}

class CastZone : public Teaching, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(CastZone, ATapOutsideTheZoneShowsItsOutlineForAMoment) {
    const ZoneCase& c = GetParam();
    seenEverything();
    host().settings().setBool("globleFlgCastHint", true);
    PlayArea* area = play(c.level);
    host().audio().takeCalls();
    tapDesign(c.x, c.y);
    EXPECT_EQ(shown(area->zoneOutline), c.outline);
    bool buzzed = false;
    for (const std::string& call : host().audio().takeCalls()) {
        if (call.rfind("playEffect Wrong_tap.wav ", 0) == 0) buzzed = true;
    }
    EXPECT_EQ(buzzed, c.buzz);
    EXPECT_EQ(!rodsIdle(area), c.cast);
    if (c.outline) {
        // the outline is the zone's own box
        const auto box = area->zoneOutline->getBoundingBox();
        const auto zone = area->tapZone->getBoundingBox();
        EXPECT_NEAR(box.getMinX(), zone.getMinX(), 1.f);
        EXPECT_NEAR(box.getMaxX(), zone.getMaxX(), 1.f);
        EXPECT_NEAR(box.getMinY(), zone.getMinY(), 1.f);
        EXPECT_NEAR(box.getMaxY(), zone.getMaxY(), 1.f);
        host().wait(1.0);
        EXPECT_TRUE(shown(area->zoneOutline));
        host().wait(0.4);
        EXPECT_FALSE(shown(area->zoneOutline));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Taps, CastZone,
    ::testing::Values(ZoneCase{0, 80, 100, true, false, false},    // water left of the zone
                      ZoneCase{1, 960, 60, true, false, false},    // water below and right of it
                      ZoneCase{2, 42.8f, 263, true, true, false},  // the left edge mark: the buzz too
                      ZoneCase{2, 960, 263, true, true, false},    // the right edge mark
                      ZoneCase{0, 512, 250, false, false, true},   // inside: a cast
                      ZoneCase{3, 80, 100, false, false, true}));  // level 4 has no zone

TEST_F(Teaching, EscapePausesALevelAndResumesItWhileBackspaceLeaves) {
    seenEverything();
    PlayArea* area = play(5);
    host().wait(1.5);
    const std::string before = area->timerLabel->getString();
    host().keyReleased(kEscapeKey);
    host().frames(1);
    ASSERT_EQ(host().screenName(), "PlayArea");
    EXPECT_TRUE(director()->isPaused());
    ASSERT_NE(host().find("popupItem1"), nullptr) << "the pause menu";
    host().wait(3);
    EXPECT_EQ(area->timerLabel->getString(), before);
    // the back key does nothing while it is open
    host().back();
    host().frames(1);
    EXPECT_EQ(host().screenName(), "PlayArea");

    host().keyReleased(kEscapeKey);
    host().frames(1);
    EXPECT_FALSE(director()->isPaused());
    EXPECT_EQ(host().find("popupItem1"), nullptr);
    EXPECT_EQ(host().find("pausePanel"), nullptr);
    host().wait(1.1);
    EXPECT_EQ(area->timerLabel->getString(), std::to_string(std::stoi(before) - 1));

    // again, then the menu's own resume button: one pause menu at a time
    host().keyReleased(kEscapeKey);
    host().frames(1);
    host().keyReleased(kEscapeKey);
    host().keyReleased(kEscapeKey);
    host().frames(1);
    EXPECT_TRUE(director()->isPaused());
    EXPECT_NE(host().find("popupItem1"), nullptr);
    tapNode(host().find("popupItem1"));
    EXPECT_FALSE(director()->isPaused());

    host().back();
    host().frames(1);
    EXPECT_EQ(host().screenName(), "LevelScene") << "Backspace is still the back key";
    // on the other screens Escape is the back key
    host().keyReleased(kEscapeKey);
    host().frames(1);
    EXPECT_EQ(host().screenName(), "MainScreen");
}

struct ResultCase {
    int level;
    int score;
    const char* result;
    const char* nextStar;
};
void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << "level index " << c.level << ", result " << c.score;
}

class ResultWords : public Teaching, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultWords, TheResultScreenSaysTheScoreAgainstTheGoal) {
    const ResultCase& c = GetParam();
    host();  // a launch starts SCORE at 0
    SCORE = c.score;
    ASSERT_TRUE(host().gotoScreen("complete", c.level));
    host().frames(1);
    EXPECT_EQ(text("resultLabel"), c.result);
    EXPECT_EQ(text("nextStarLabel"), c.nextStar);
}

// Thresholds by hand: a plain level L earns 1, 2, 3 stars above 20L + 29, 39, 49; a catch-count
// level above L/2 + 2, 3, 4, its result being the fish landed plus three.
INSTANTIATE_TEST_SUITE_P(
    Ratings, ResultWords,
    ::testing::Values(ResultCase{0, 50, "Score 50 of 50", ""},
                      ResultCase{0, 49, "Score 49 of 50", "The next star needed 50 points: 1 more"},
                      ResultCase{0, 30, "Score 30 of 50", "The next star needed 40 points: 10 more"},
                      ResultCase{0, 29, "Score 29 of 50", "Failed by 1: one star needs 30 points"},
                      ResultCase{0, -20, "Score -20 of 50", "Failed by 50: one star needs 30 points"},
                      ResultCase{9, 215, "Score 215 of 230", "The next star needed 220 points: 5 more"},
                      ResultCase{4, 11, "Caught 8 of 7", ""},
                      ResultCase{4, 6, "Caught 3 of 7", "The next star needed 4 fish: 1 more"},
                      ResultCase{4, 3, "Caught 0 of 7", "Failed by 2: one star needs 2 fish"},
                      ResultCase{47, 30, "Caught 27 of 28", ""}));

TEST_F(Teaching, APlayedLevelEndsOnTheResultScreenWithItsScore) {
    seenEverything();
    host().settings().setBool("globleFlgCastHint", true);
    play(1);
    host().wait(84);
    ASSERT_EQ(host().screenName(), "LevelComplete");
    EXPECT_EQ(text("resultLabel"), "Score " + std::to_string(SCORE) + " of 70");
    EXPECT_FALSE(text("nextStarLabel").empty());
}

struct WindowCase {
    int width;
    int height;
};
void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.width << " x " << c.height;
}

class SqueezedScreens : public Teaching, public ::testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override {
        GameHostOptions o;
        o.windowWidth = GetParam().width;
        o.windowHeight = GetParam().height;
        launch(std::move(o));
    }
    void expectInside(const std::string& name) {
        const Node* node = host().find(name);
        ASSERT_NE(node, nullptr) << name;
        const auto box = host().worldBox(node);
        EXPECT_GE(box.getMinX(), 0.f) << name;
        EXPECT_LE(box.getMaxX(), static_cast<float>(host().windowWidth())) << name;
        EXPECT_GE(box.getMinY(), 0.f) << name;
        EXPECT_LE(box.getMaxY(), static_cast<float>(host().windowHeight())) << name;
    }
    void expectCentred(const std::string& name) {
        const Node* node = host().find(name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_NEAR(host().centreOf(node).x, host().windowWidth() / 2.f, 1.f) << name;
    }
};

TEST_P(SqueezedScreens, StayCentredWithEveryButtonInTheWindow) {
    expectCentred("fittedPicture");
    host().wait(2.2);
    ASSERT_EQ(host().screenName(), "MainScreen");
    host().wait(0.5);
    // the layer itself and what stands on its middle line
    const Node* layer = host().screen();
    EXPECT_NEAR(host().centreOf(layer).x, host().windowWidth() / 2.f, 1.f);
    EXPECT_FLOAT_EQ(layer->getScaleX(), 0.78f) << "the same squeeze";
    expectCentred("playButton");
    expectCentred("title");
    expectInside("rateUsButton");
    expectInside("musicSwitch");
    expectInside("moreGamesButton");

    SCORE = 50;
    ASSERT_TRUE(host().gotoScreen("complete", 0));
    host().wait(4);
    expectCentred("popup");
    expectCentred("levelLabel");
    for (const char* name : {"buttons.0", "buttons.1", "buttons.2", "resultLabel", "nextStarLabel"}) {
        expectInside(name);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, SqueezedScreens,
                         ::testing::Values(WindowCase{1024, 768}, WindowCase{1280, 768}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
