/*
 * Checks the two kinds of advertising around a finished level, and the button on the main screen
 * that leads to another game. Completions are counted across screens on the same host: the first
 * three bring an interstitial, later ones slide in the house ad panel. Tests therefore have to use
 * up three completions before they can see the panel. A panel at y = −2000 is out of view and one
 * at 0 is open.
 */
#include <string>
#include <vector>

#include "ScreensFixture.hpp"
#include "ads/MoreGame.hpp"
#include "base/Config.hpp"
#include "engine/Engine.hpp"

using namespace engine;

namespace {

class MoreGameTest : public ScreensFixture {
protected:
    // Counts requests over the whole life of the host, so a test compares the number before and
    // after.
    int interstitials() { return countOf(host().ads().calls(), "show gameover"); }
    bool inputOn() { return director()->getEventDispatcher().isEnabled(); }
};

TEST_F(MoreGameTest, FirstThreeCompletionsGetTheInterstitialThenTheHouseAd) {
    for (int completion = 1; completion <= 6; ++completion) {
        SCOPED_TRACE("completion " + std::to_string(completion));
        const bool interstitial = completion <= 3;
        const int before = interstitials();
        complete(0, 50);
        // The two times bracket the moment at 1 s when the ad is due: nothing yet at 0.95 s,
        // requested or sliding at 1.05 s.
        runTo(0.95);
        EXPECT_EQ(interstitials(), before);
        runTo(1.05);
        EXPECT_EQ(interstitials(), before + (interstitial ? 1 : 0));
        EXPECT_EQ(inputOn(), interstitial);  // the house ad slides with input off
        runTo(1.6);
        EXPECT_FLOAT_EQ(node("adPanel")->getPositionY(), interstitial ? -2000.f : 0.f);
        // Input has to be on again once the slide is over, or the player could not close the ad.
        EXPECT_TRUE(inputOn());
    }
}

TEST_F(MoreGameTest, HouseAdDownloadsGameOneBlocksTheScreenAndClosesBelow) {
    for (int i = 0; i < 3; ++i) {
        complete(0, 50);
        // Stopping at 1.1 s is enough for a completion to count, since its ad is due at 1 s.
        runTo(1.1);
    }
    complete(0, 50);
    runTo(3.6);  // the icon has flipped to game 2 meanwhile
    EXPECT_EQ(node("gameIcon")->getTag(), 2);
    ASSERT_FLOAT_EQ(node("adPanel")->getPositionY(), 0.f);

    // the ad picture takes the touches meant for the screen's buttons (the top of the home
    // button: its lower part lies under the download button)
    const Rect home = host().worldBox(node("buttons.0"));
    // Four units below the top edge lies on the home button but above the part covered by the
    // download button, so only the ad picture can stop this tap.
    host().tap(home.getMidX(), home.getMaxY() - 4.f);
    host().frames(1);
    EXPECT_EQ(host().screenName(), "LevelComplete");
    EXPECT_TRUE(host().urls().opened().empty());

    const std::size_t mark = host().audio().calls().size();
    tapNode("downloadButton");
    // Download keeps to game 1, whose link is storeLink2, although the icon shows game 2 by now.
    EXPECT_EQ(host().urls().opened(), std::vector<std::string>{GameConfig::current().storeLink2});
    EXPECT_EQ(effectsSince(mark), std::vector<std::string>{"tap button.mp3"});

    tapNode("closeButton");
    // Closing slides the panel away with input off. Only after that does the home button below
    // take its tap again.
    EXPECT_FALSE(inputOn());
    host().wait(0.5);
    EXPECT_TRUE(inputOn());
    EXPECT_FLOAT_EQ(node("adPanel")->getPositionY(), -2000.f);
    tapNode("buttons.0");
    host().frames(1);
    EXPECT_EQ(host().screenName(), "LevelScene");
}

TEST_F(MoreGameTest, MoreGamesButtonIsHiddenAndUntouchableOnLevelComplete) {
    complete(0, 50);
    runTo(1.5);
    EXPECT_FALSE(node("moreGamesMenu")->isVisible());
    tapNode("moreGamesButton");
    EXPECT_TRUE(host().urls().opened().empty());
}

// A time after opening the main screen and the game whose icon must be showing then.
struct IconCase {
    double tapAt;
    int game;
};

class IconTest : public MoreGameTest, public ::testing::WithParamInterface<IconCase> {};

// flips start at 2, 4, 6 s and change the picture 0.1 s in
TEST_P(IconTest, MainScreenButtonOpensTheGameItShows) {
    // At 2.05 s the first flip has begun but the old picture is still up, so the tap must open
    // game 1; at 2.2 s it opens game 2. Tag, picture and link must agree at each time.
    const IconCase c = GetParam();
    open("main");
    runTo(c.tapAt);
    EXPECT_EQ(node("gameIcon")->getTag(), c.game);
    EXPECT_EQ(static_cast<Sprite*>(node("gameIcon"))->getPictureFile(),
              "CM_HC_Icon_" + std::to_string(c.game) + ".png");
    tapNode("moreGamesButton");
    const GameConfig& config = GameConfig::current();
    EXPECT_EQ(host().urls().opened(),
              std::vector<std::string>{c.game == 1 ? config.storeLink2 : config.storeLink3});
}

INSTANTIATE_TEST_SUITE_P(Flips, IconTest,
                         ::testing::Values(IconCase{0.5, 1}, IconCase{2.05, 1}, IconCase{2.2, 2},
                                           IconCase{4.2, 1}, IconCase{6.2, 2}));

}  // namespace
