// A screen the player has left can no longer reach the shared state: moves made in the last
// moments of a screen (its countdown, a due house ad, a pending reward, a touch in the frame of
// a back key) leave the next screen taking input and the director running.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "engine/Engine.hpp"
#include "platform/headless/GameHost.hpp"

using namespace engine;

namespace {

struct Moves {
    const char* name;
    std::function<void(GameHost&)> play;
    const char* screen;  // where the player ends up
};

std::ostream& operator<<(std::ostream& os, const Moves& m) {
    return os << m.name;
}

class LeavingScreensTest : public ::testing::TestWithParam<Moves> {
protected:
    void SetUp() override { m_host = std::make_unique<GameHost>(); }
    void TearDown() override { m_host.reset(); }
    std::unique_ptr<GameHost> m_host;
};

// Pause menu in the last second of a level's countdown, then one of its buttons.
void pauseAtTheLastSecondThen(GameHost& h, float buttonY) {
    h.wait(2.5);
    h.gotoScreen("play", 0);
    h.wait(80.5);
    h.tap(100, 723);  // pause
    h.frames(2);
    h.tap(512, buttonY);
    h.wait(3);
}

const Moves kMoves[] = {
    {"HomeFromPauseInTheLastSecond", [](GameHost& h) { pauseAtTheLastSecondThen(h, 250); }, "LevelScene"},
    {"ReplayFromPauseInTheLastSecond", [](GameHost& h) { pauseAtTheLastSecondThen(h, 400); }, "PlayArea"},
    {"BackKeyOnLevelCompleteAsTheHouseAdFallsDue",
     [](GameHost& h) {
         for (int i = 0; i < 3; ++i) {
             h.gotoScreen("complete", 0);
             h.wait(1.1);
         }
         h.gotoScreen("complete", 0);
         h.frames(59);
         h.back();
         h.frames(1);
         h.wait(5);
     },
     "LevelScene"},
    {"BackKeyOnLevelCompleteAsTheInterstitialFallsDue",
     [](GameHost& h) {
         h.gotoScreen("complete", 0);
         h.frames(59);
         const std::size_t calls = h.ads().calls().size();
         h.back();
         h.frames(1);
         h.wait(5);
         for (std::size_t i = calls; i < h.ads().calls().size(); ++i) {
             EXPECT_NE(h.ads().calls()[i], "show gameover")
                 << "the left screen's ad must not cover the next one";
         }
     },
     "LevelScene"},
    {"HomeFromPauseWhileARewardIsPending",
     [](GameHost& h) {
         h.wait(2.5);
         h.gotoScreen("play", 5);
         h.wait(1);
         h.tap(45, 495);  // video button
         h.frames(2);
         h.tap(100, 723);
         h.frames(2);
         h.ads().inject("reward", "rewarded");
         h.frames(2);
         h.tap(512, 250);
         h.wait(15);
     },
     "LevelScene"},
    {"BackKeyAndPauseTouchInOneFrame",
     [](GameHost& h) {
         h.wait(2.5);
         h.tap(512, 270);  // the play button
         h.wait(2);
         h.tap(60, 253);
         h.wait(3.5);
         h.back();
         h.tap(100, 723);
         h.frames(1);
         h.tap(60, 253);
         h.wait(10);
     },
     "PlayArea"},
    {"BackKeyAndRewardInOneFrame",
     [](GameHost& h) {
         h.wait(2.5);
         h.gotoScreen("play", 5);
         h.wait(1);
         h.tap(45, 495);
         h.frames(2);
         h.ads().inject("reward", "rewarded");
         h.back();
         h.frames(1);
         h.wait(3);
     },
     "LevelScene"},
};

TEST_P(LeavingScreensTest, TheNextScreenTakesInputAndTheDirectorRuns) {
    GameHost& h = *m_host;
    GetParam().play(h);
    Director* director = Director::getInstance();
    EXPECT_EQ(h.screenName(), GetParam().screen);
    EXPECT_TRUE(director->getEventDispatcher().isEnabled());
    EXPECT_FALSE(director->isPaused());
    EXPECT_FALSE(director->isInTransition());
    // and a tap does what it does there
    if (h.screenName() == "LevelScene") {
        Node* arrow = h.find("nextArrow");
        ASSERT_NE(arrow, nullptr);
        const Vec2 c = h.centreOf(arrow);
        h.tap(c.x, c.y);
        h.frames(1);
        EXPECT_GT(arrow->getNumberOfRunningActions(), 0) << "the page turns";
    } else {
        h.tap(100, 723);  // the pause button opens the pause menu
        h.frames(2);
        EXPECT_TRUE(director->isPaused());
    }
}

INSTANTIATE_TEST_SUITE_P(Reproductions, LeavingScreensTest, ::testing::ValuesIn(kMoves),
                         [](const ::testing::TestParamInfo<Moves>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
