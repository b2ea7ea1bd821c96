// The game in the background as on the phone: while the simulated service shows a full-screen
// ad, or while the window is hidden, no clock of the game runs; the banner stops nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "base/GameState.hpp"
#include "engine/Engine.hpp"
#include "platform/headless/GameHost.hpp"
#include "play/PlayArea.hpp"

using namespace engine;

namespace {

class ForegroundTest : public ::testing::Test {
protected:
    /// The game with the automatic ad service, past the splash: the main screen has
    /// registered the ad listener and asked for the banner.
    void launch(const char* adsMode = "auto") {
        GameHostOptions options;
        options.adsMode = adsMode;
        m_host = std::make_unique<GameHost>(options);
        host().wait(2.1);
        ASSERT_EQ(host().screenName(), "MainScreen");
    }
    void TearDown() override { m_host.reset(); }

    GameHost& host() { return *m_host; }
    double gameTime() const { return Director::getInstance()->getTotalTime(); }
    bool covered() { return host().ads().fullScreen() != SimulatedAdService::FullScreen::None; }
    bool sent(const std::string& event) {
        const auto& events = host().ads().events();
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    void tapNode(const std::string& name) {
        Node* n = host().find(name);
        ASSERT_NE(n, nullptr) << name;
        const Vec2 c = host().centreOf(n);
        host().tapAndStep(c.x, c.y);
    }

    std::unique_ptr<GameHost> m_host;
};

TEST_F(ForegroundTest, CountdownHoldsUntilTheLoadingInterstitialIsDismissed) {
    launch();
    ASSERT_TRUE(host().gotoScreen("levels"));
    tapNode("levelButtons.0");

    bool coverSeen = false;
    double coveredAt = 0.0;  // host clock when the interstitial came
    double gameTimeAtCover = 0.0;
    double dismissedAt = -1.0;  // host clock when it went
    int firstPlayTimeLeft = -1;
    int playFrames = 0;
    // 1 s to the loading screen, its ad at 1 s, 3 s of ad, 1 s more of loading, then play
    for (int frame = 0; frame < 60 * 12 && playFrames < 60 * 3 + 10; ++frame) {
        host().frames(1);
        if (covered() && !coverSeen) {
            coverSeen = true;
            coveredAt = host().clock();
            gameTimeAtCover = gameTime();
            EXPECT_EQ(host().screenName(), "LoadingScreen");
        }
        if (coverSeen && covered()) {
            // nothing of the game runs under the ad: its clock, its screen, its schedules
            ASSERT_DOUBLE_EQ(gameTime(), gameTimeAtCover) << "at host time " << host().clock();
            ASSERT_EQ(host().screenName(), "LoadingScreen");
        }
        if (dismissedAt < 0 && sent("dismissed gameover")) dismissedAt = host().clock();
        auto* play = host().screenAs<PlayArea>();
        if (!play) continue;
        ++playFrames;
        if (firstPlayTimeLeft < 0) firstPlayTimeLeft = play->timeLeft;
        if (dismissedAt < 0) {
            ASSERT_EQ(play->timeLeft, 80) << "the countdown moved under the interstitial";
        }
    }
    ASSERT_TRUE(coverSeen) << "the loading screen's interstitial never covered the game";
    EXPECT_TRUE(sent("willpresent gameover"));
    ASSERT_GT(dismissedAt, 0.0);
    EXPECT_NEAR(dismissedAt - coveredAt, SimulatedAdService::kInterstitialSeconds, 2 * GameHost::kFrame);
    EXPECT_EQ(firstPlayTimeLeft, 80);
    // then it runs: a little over three seconds of play have taken three seconds off
    auto* play = host().screenAs<PlayArea>();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->timeLeft, 77);
}

TEST_F(ForegroundTest, RewardedVideoFreezesTheLevelAndItsRewardComesAfter) {
    launch();
    whichLevel = 1;
    ASSERT_TRUE(host().gotoScreen("play", 1));
    host().wait(1.0);
    auto* play = host().screenAs<PlayArea>();
    ASSERT_NE(play, nullptr);
    const int before = play->timeLeft;
    const Vec2 at = host().centreOf(play->videoButton);
    host().tapAndStep(at.x, at.y);
    host().frames(1);
    ASSERT_TRUE(covered());
    const double frozenAt = gameTime();
    host().wait(SimulatedAdService::kVideoSeconds - 0.5);
    EXPECT_DOUBLE_EQ(gameTime(), frozenAt);
    EXPECT_EQ(play->timeLeft, before);
    host().wait(1.0);
    EXPECT_FALSE(covered());
    EXPECT_GT(gameTime(), frozenAt);
    EXPECT_NE(play->rewardPanel, nullptr);
}

TEST_F(ForegroundTest, HiddenWindowKeepsTheGameStoppedAfterTheAdHasGone) {
    launch();
    ASSERT_TRUE(host().gotoScreen("loading", 0));
    host().wait(1.1);
    ASSERT_TRUE(covered());
    const double frozenAt = gameTime();
    host().background();
    host().wait(SimulatedAdService::kInterstitialSeconds + 0.5);
    EXPECT_FALSE(covered()) << "the service's own timer runs while the game is stopped";
    EXPECT_DOUBLE_EQ(gameTime(), frozenAt) << "the hidden window still keeps the game stopped";
    host().foreground();
    host().wait(1.0);
    EXPECT_GT(gameTime(), frozenAt);
    EXPECT_EQ(host().screenName(), "PlayArea");
}

TEST_F(ForegroundTest, ShownWindowStaysStoppedWhileTheAdCoversIt) {
    launch();
    ASSERT_TRUE(host().gotoScreen("loading", 0));
    host().wait(1.1);
    ASSERT_TRUE(covered());
    const double frozenAt = gameTime();
    // minimised and restored under the ad: the ad still covers the game
    host().background();
    host().foreground();
    host().wait(1.0);
    EXPECT_DOUBLE_EQ(gameTime(), frozenAt);
    EXPECT_EQ(host().screenName(), "LoadingScreen");
}

TEST_F(ForegroundTest, InteractiveAdHoldsTheGameUntilItsDismissalIsSent) {
    // no player presses the close button here: the dismissal comes as an injected event
    launch("interactive");
    ASSERT_TRUE(host().gotoScreen("loading", 0));
    host().wait(1.1);
    ASSERT_TRUE(covered());
    const double frozenAt = gameTime();
    host().wait(SimulatedAdService::kInterstitialSeconds + 1.0);
    EXPECT_DOUBLE_EQ(gameTime(), frozenAt) << "an interactive ad does not close by itself";
    ASSERT_TRUE(host().ads().inject("dismissed", "gameover"));
    host().wait(1.2);  // the loading screen's last second
    EXPECT_FALSE(covered());
    EXPECT_GT(gameTime(), frozenAt);
    EXPECT_EQ(host().screenName(), "PlayArea");
}

TEST_F(ForegroundTest, BannerStopsNothing) {
    launch();
    host().wait(SimulatedAdService::kLoadSeconds + 0.2);
    ASSERT_TRUE(host().ads().bannerVisible());
    const double before = gameTime();
    host().wait(1.0);
    EXPECT_NEAR(gameTime() - before, 1.0, 2 * GameHost::kFrame);
}

}  // namespace
