// The whole road through the screens, from launch, with real taps, keys and frames only: which
// screen follows which, after how long, through which transition, and what the back key does
// on each screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/GameState.hpp"
#include "base/SceneFlow.hpp"
#include "engine/Engine.hpp"
#include "platform/headless/GameHost.hpp"
#include "play/PlayArea.hpp"

using namespace engine;

namespace {

constexpr double kFrame = GameHost::kFrame;
// durations hold to within one frame
constexpr double kSlack = 1.5 * kFrame;
constexpr const char* kFade = "TransitionFade";
constexpr const char* kProgress = "TransitionProgressInOut";

// One step of the road from launch into a level.
struct Leg {
    const char* from;
    const char* tap;  // node tapped on `from`; null when the screen moves on by itself
    const char* to;
    double after;            // seconds after the tap, or after `from` started
    const char* transition;  // into `to`; "" for none
};

constexpr Leg kRoad[] = {
    {"SplaceScreen", nullptr, "MainScreen", 2.0, ""},
    {"MainScreen", "playButton", "LevelScene", 0.3, kFade},
    {"LevelScene", "levelButtons.0", "LoadingScreen", 1.0, ""},
    {"LoadingScreen", nullptr, "PlayArea", 2.0, ""},
};

class SceneFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_host = std::make_unique<GameHost>();
        m_arrived = now();
    }
    void TearDown() override { m_host.reset(); }

    GameHost& host() { return *m_host; }
    Director* director() { return Director::getInstance(); }
    double now() { return director()->getTotalTime(); }
    std::string screen() { return host().screenName(); }
    /// The kind of the running transition, "" when none runs.
    std::string transition() {
        return director()->isInTransition() ? director()->getRunningScene()->typeName() : std::string();
    }

    /// Runs frames until `done` holds; the seconds that took, or -1 after `limit` seconds.
    double secondsUntil(const std::function<bool()>& done, double limit = 10.0) {
        const double start = now();
        while (!done()) {
            if (now() - start > limit) return -1.0;
            host().frames(1);
        }
        return now() - start;
    }
    /// Runs a transition out; its remaining length in seconds.
    double finishTransition() {
        return secondsUntil([&] { return !director()->isInTransition(); });
    }

    /// Taps the centre of a node of the running scene and runs the frame that takes the touch.
    bool tapNode(const std::string& name) {
        Node* n = host().find(name);
        if (!n) {
            ADD_FAILURE() << "no node " << name << " on " << screen();
            return false;
        }
        const Vec2 c = host().centreOf(n);
        host().tapAndStep(c.x, c.y);
        return true;
    }

    /// Follows one leg from its screen, checking when and how the next screen comes.
    void follow(const Leg& leg) {
        SCOPED_TRACE(std::string(leg.from) + " -> " + leg.to);
        ASSERT_EQ(screen(), leg.from);
        double start = m_arrived;
        if (leg.tap) {
            finishTransition();  // no input reaches a scene during a transition
            start = now();
            ASSERT_TRUE(tapNode(leg.tap));
        }
        ASSERT_GE(secondsUntil([&] { return screen() == leg.to; }), 0.0) << "never came, still " << screen();
        m_arrived = now();
        EXPECT_NEAR(m_arrived - start, leg.after, kSlack);
        EXPECT_EQ(transition(), leg.transition);
        if (*leg.transition) {
            EXPECT_NEAR(finishTransition(), 1.0, kSlack) << leg.transition;
        }
    }

    /// Follows the road from launch up to `target` (a screen of the road).
    void walkTo(const std::string& target) {
        for (const Leg& leg : kRoad) {
            if (screen() == target) return;
            follow(leg);
        }
        ASSERT_EQ(screen(), target);
    }

    /// From launch into level 0, then lands fish until the level ends on its goal and the
    /// level-complete screen comes; returns with its fade run out.
    void playToComplete() {
        walkTo("PlayArea");
        ASSERT_TRUE(fishToGoal()) << "score " << host().screenAs<PlayArea>()->score;
        // the countdown ends the level at its next tick: input goes off at once
        ASSERT_GE(secondsUntil([&] { return !director()->getEventDispatcher().isEnabled(); }, 1.1), 0.0);
        const double ended = now();
        ASSERT_GE(secondsUntil([&] { return screen() == "LevelComplete"; }, 5.0), 0.0);
        EXPECT_NEAR(now() - ended, 2.0, kSlack);
        EXPECT_EQ(transition(), kFade);
        EXPECT_NEAR(finishTransition(), 1.0, kSlack);
        m_arrived = now();
    }

    /// Casts at small fish where they will be when the hook arrives, away from big fish and
    /// junk, until the score reaches level 0's goal of 50; returns in the frame it does. False
    /// if the level ends first.
    bool fishToGoal() {
        const Vec2 hookHome{310.f, 605.f};
        const double lead = 0.5 + 2 * kFrame;  // the hook reaches the tap point 0.5 s after the tap
        std::vector<std::string> fish, others;
        for (int i = 0; i < 8; ++i) fish.push_back("smallFish." + std::to_string(i));
        for (int i = 0; i < 6; ++i) others.push_back("bigFish." + std::to_string(i));
        for (int i = 0; i < 4; ++i) others.push_back("junk." + std::to_string(i));
        auto* area = host().screenAs<PlayArea>();
        if (!area) return false;
        // frame by frame, so that the goal is seen in the frame it is reached
        auto run = [&](int n) {
            for (int i = 0; i < n && area->score < 50; ++i) host().frames(1);
            return area->score >= 50;
        };
        for (int round = 0; round < 400; ++round) {
            if (area->score >= 50) return true;
            if (!director()->getEventDispatcher().isEnabled()) return false;
            if (area->rope->getNumberOfRunningActions() > 0 ||
                area->flyingHook->getNumberOfRunningActions() > 0) {
                if (run(10)) return true;
                continue;
            }
            const auto seenFish = sight(fish);
            const auto seenOthers = sight(others);
            const Rect zone = host().worldBox(area->tapZone);
            bool found = false;
            Vec2 best;
            for (const Sighting& f : seenFish) {
                const Vec2 at = f.when(lead + 6 * kFrame);  // the fish were seen before the others
                if (at.x < zone.getMinX() + 10 || at.x > zone.getMaxX() - 10 || at.y < zone.getMinY() + 10 ||
                    at.y > 385.f) {
                    continue;
                }
                if (!clearOf(seenOthers, hookHome, at, lead)) continue;
                if (!found || std::fabs(at.x - hookHome.x) < std::fabs(best.x - hookHome.x)) best = at;
                found = true;
            }
            if (!found) {
                if (run(15)) return true;
                continue;
            }
            host().tap(best.x, best.y);
            if (run(126)) return true;
        }
        return false;
    }

    struct Sighting {
        Vec2 at;
        Vec2 velocity;  // points per second
        Size size;
        Vec2 when(double t) const {
            return {at.x + velocity.x * static_cast<float>(t), at.y + velocity.y * static_cast<float>(t)};
        }
    };
    /// Where the named nodes are, and how fast they move, from two looks 6 frames apart.
    std::vector<Sighting> sight(const std::vector<std::string>& names) {
        std::vector<Vec2> first;
        for (const std::string& n : names) first.push_back(host().centreOf(host().find(n)));
        host().frames(6);
        std::vector<Sighting> out;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const Rect box = host().worldBox(host().find(names[i]));
            const Vec2 c{box.getMidX(), box.getMidY()};
            const float dt = static_cast<float>(6 * kFrame);
            out.push_back({c, {(c.x - first[i].x) / dt, (c.y - first[i].y) / dt}, box.size});
        }
        return out;
    }
    /// Nothing comes near the hook on its way out nor during the second it spends at `to`.
    static bool clearOf(const std::vector<Sighting>& obstacles, Vec2 from, Vec2 to, double flight) {
        const float margin = 30.f;
        auto near = [&](const Sighting& o, double t, Vec2 p) {
            const Vec2 q = o.when(t);
            return std::fabs(q.x - p.x) < o.size.width / 2 + margin &&
                   std::fabs(q.y - p.y) < o.size.height / 2 + margin;
        };
        for (const Sighting& o : obstacles) {
            for (int k = 0; k <= 10; ++k) {
                const float f = k / 10.f;
                if (near(o, flight * f, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f}))
                    return false;
            }
            for (int k = 0; k <= 5; ++k) {
                if (near(o, flight + 0.2 * k, to)) return false;
            }
        }
        return true;
    }

    std::unique_ptr<GameHost> m_host;
    double m_arrived = 0.0;  // when the running screen came
};

int count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

TEST_F(SceneFlowTest, LaunchToLevelOneAlongTheRoad) {
    EXPECT_EQ(screen(), "SplaceScreen");
    EXPECT_FALSE(director()->isInTransition());
    walkTo("LoadingScreen");
    EXPECT_EQ(whichLevel, 0);

    // the interstitial is asked for 1 s into the loading screen, and only then
    const double loading = m_arrived;
    const int before = count(host().ads().calls(), "show gameover");
    ASSERT_GE(secondsUntil([&] { return count(host().ads().calls(), "show gameover") > before; }), 0.0);
    EXPECT_NEAR(now() - loading, 1.0, kSlack);
    EXPECT_EQ(screen(), "LoadingScreen");

    follow(kRoad[3]);
    EXPECT_NEAR(m_arrived - loading, 2.0, kSlack);
    ASSERT_EQ(screen(), "PlayArea");
    EXPECT_EQ(whichLevel, 0);
    EXPECT_EQ(host().screenAs<PlayArea>()->savedLevel, 0);
    EXPECT_EQ(count(host().ads().calls(), "show gameover"), before + 1);
}

TEST_F(SceneFlowTest, LevelSelectionBackButtonRevealsTheMainScreenWhichThenTakesInput) {
    walkTo("LevelScene");
    finishTransition();
    ASSERT_TRUE(tapNode("backButton"));
    EXPECT_EQ(screen(), "MainScreen");
    EXPECT_EQ(transition(), kProgress);
    EXPECT_NEAR(finishTransition(), 1.0, kSlack);
    // input comes back with the main screen: play works again
    host().frames(2);
    m_arrived = now();
    follow(kRoad[1]);
    EXPECT_EQ(screen(), "LevelScene");
}

struct BackKeyRow {
    const char* on;
    const char* then;  // the screen right after the key and half a second later
    bool exitPopup;    // the host activity's exit dialog was asked for
};
void PrintTo(const BackKeyRow& row, std::ostream* os) {
    *os << "back key on " << row.on;
}

class SceneFlowBackKey : public SceneFlowTest, public ::testing::WithParamInterface<BackKeyRow> {};

TEST_P(SceneFlowBackKey, BackKeyActsAtOnceWithoutTransition) {
    const BackKeyRow& row = GetParam();
    if (std::string(row.on) == "LevelComplete") {
        playToComplete();
    } else {
        walkTo(row.on);
        finishTransition();
    }
    ASSERT_EQ(screen(), row.on);
    // every other key is ignored (7, Escape, is the back key of these screens but the play
    // area's pause key: its own test)
    for (int code : {0, 5, 8, 27, 66}) {
        host().keyReleased(code);
        host().frames(1);
        EXPECT_EQ(screen(), row.on) << "key " << code;
    }
    EXPECT_TRUE(host().host().calls().empty());
    host().back();
    host().frames(1);
    EXPECT_EQ(screen(), row.then);
    EXPECT_FALSE(director()->isInTransition());
    host().wait(0.5);
    EXPECT_EQ(screen(), row.then);
    const std::vector<std::string> exitCall{AppActivityClassName + ".exitpopup ()V"};
    EXPECT_EQ(host().host().calls(), row.exitPopup ? exitCall : std::vector<std::string>{});

    // the screens that move on by themselves still do, on time
    for (const Leg& leg : kRoad) {
        if (std::string(leg.from) == row.on && !leg.tap) follow(leg);
    }
}

INSTANTIATE_TEST_SUITE_P(EachScreen, SceneFlowBackKey,
                         ::testing::Values(BackKeyRow{"SplaceScreen", "SplaceScreen", false},
                                           BackKeyRow{"MainScreen", "MainScreen", true},
                                           BackKeyRow{"LevelScene", "MainScreen", false},
                                           BackKeyRow{"LoadingScreen", "LoadingScreen", false},
                                           BackKeyRow{"PlayArea", "LevelScene", false},
                                           BackKeyRow{"LevelComplete", "LevelScene", false}),
                         [](const auto& info) { return std::string(info.param.on); });

struct PauseRow {
    const char* name;
    const char* item;
    const char* to;
    const char* transition;
};
void PrintTo(const PauseRow& row, std::ostream* os) {
    *os << row.name;
}

class SceneFlowPause : public SceneFlowTest, public ::testing::WithParamInterface<PauseRow> {};

TEST_P(SceneFlowPause, PauseMenuChoice) {
    const PauseRow& row = GetParam();
    walkTo("PlayArea");
    host().wait(3.0);
    auto* area = host().screenAs<PlayArea>();
    const int timeLeft = area->timeLeft;
    ASSERT_LT(timeLeft, 80);
    ASSERT_TRUE(tapNode("backButton"));
    ASSERT_TRUE(director()->isPaused());
    host().wait(1.0);
    ASSERT_TRUE(tapNode(row.item));
    EXPECT_FALSE(director()->isPaused());
    EXPECT_EQ(screen(), row.to);
    EXPECT_EQ(transition(), row.transition);
    if (auto* play = host().screenAs<PlayArea>()) {
        EXPECT_EQ(play != area, *row.transition != '\0') << "replay builds a new level, resume keeps it";
        EXPECT_EQ(whichLevel, 0);
        EXPECT_EQ(play->savedLevel, 0);
        // a replay starts with a full countdown; resume goes on where the pause stopped it
        EXPECT_EQ(play->timeLeft, *row.transition ? 80 : timeLeft);
    }
    if (*row.transition) {
        EXPECT_NEAR(finishTransition(), 1.0, kSlack);
    } else {
        EXPECT_EQ(host().find("popupMenu"), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Items, SceneFlowPause,
                         ::testing::Values(PauseRow{"Resume", "popupItem1", "PlayArea", ""},
                                           PauseRow{"Replay", "popupItem2", "PlayArea", kFade},
                                           PauseRow{"Home", "popupItem3", "LevelScene", kFade}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CompleteRow {
    const char* name;
    const char* button;
    const char* to;
    int level;  // whichLevel afterwards
};
void PrintTo(const CompleteRow& row, std::ostream* os) {
    *os << row.name;
}

class SceneFlowComplete : public SceneFlowTest, public ::testing::WithParamInterface<CompleteRow> {};

TEST_P(SceneFlowComplete, LevelCompleteButton) {
    const CompleteRow& row = GetParam();
    playToComplete();
    ASSERT_EQ(host().settings().getInt("globleStar_0"), 3);
    Node* button = host().find(row.button);
    ASSERT_NE(button, nullptr);
    // the buttons take touches once popped in
    ASSERT_GE(
        secondsUntil([&] { return button->getScaleX() > 0.f && button->getNumberOfRunningActions() == 0; }),
        0.0);
    ASSERT_TRUE(tapNode(row.button));
    EXPECT_EQ(screen(), row.to);
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(whichLevel, row.level);
    if (auto* play = host().screenAs<PlayArea>()) {
        EXPECT_EQ(play->savedLevel, row.level);
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, SceneFlowComplete,
                         ::testing::Values(CompleteRow{"Home", "buttons.0", "LevelScene", 0},
                                           CompleteRow{"Replay", "buttons.1", "PlayArea", 0},
                                           CompleteRow{"Next", "buttons.2", "PlayArea", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A flow that cannot be followed is refused and said, and the screen on show stays and goes on.
struct RefusedRow {
    const char* name;
    const char* on;    // the screen on show
    const char* tap;   // what the player taps there, or null: the exit is followed directly
    Exit exit;         // followed directly when nothing is tapped
    bool uninstall;    // the exit's screen has no factory
    const char* said;  // part of the message on stderr
};

std::ostream& operator<<(std::ostream& out, const RefusedRow& row) {
    return out << row.name;
}

class SceneFlowRefused : public SceneFlowTest, public ::testing::WithParamInterface<RefusedRow> {};

TEST_P(SceneFlowRefused, StaysOnTheScreenAndSaysWhy) {
    const RefusedRow& row = GetParam();
    walkTo(row.on);
    finishTransition();
    if (row.uninstall) installScreen(flowStep(row.exit).to, nullptr);
    ::testing::internal::CaptureStderr();
    if (row.tap) {
        ASSERT_TRUE(tapNode(row.tap));
        host().frames(150);  // the play button's pulse, and more
    } else {
        EXPECT_FALSE(::follow(row.exit));
        host().frames(10);
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(row.said), std::string::npos) << said;
    EXPECT_NE(said.find("not followed"), std::string::npos) << said;
    EXPECT_EQ(screen(), row.on);
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_TRUE(director()->getEventDispatcher().isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Flows, SceneFlowRefused,
    ::testing::Values(RefusedRow{"NoFactory", "MainScreen", "playButton", Exit::MainPlay, true,
                                 "no levels screen to open for MainPlay"},
                      RefusedRow{"WrongFrom", "LevelScene", nullptr, Exit::MainPlay, false,
                                 "MainPlay leads from the main screen, not from the levels screen"},
                      RefusedRow{"WrongFromInPlay", "PlayArea", nullptr, Exit::CompleteNext, false,
                                 "CompleteNext leads from the complete screen, not from the play screen"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
