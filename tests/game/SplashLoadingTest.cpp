#include <string>

#include "ScreensFixture.hpp"
#include "engine/Engine.hpp"

using namespace engine;

namespace {

class SplashLoadingTest : public ScreensFixture {};

TEST_F(SplashLoadingTest, SplashOpensTheMainScreenAfterTwoSecondsWhateverTheInput) {
    // the host has just launched: the splash is the first scene
    ASSERT_EQ(host().screenName(), "SplaceScreen");
    EXPECT_EQ(static_cast<Sprite*>(node("fittedPicture"))->getPictureFile(), "SpaceScreenLandscape.png");
    EXPECT_FLOAT_EQ(node("fillPicture")->getScaleX(), 1.285f);
    host().tap(512, 384);
    host().back();
    host().wait(1.9);
    EXPECT_EQ(host().screenName(), "SplaceScreen");
    host().wait(0.15);
    EXPECT_EQ(host().screenName(), "MainScreen");
    EXPECT_TRUE(host().host().calls().empty());  // the back key went nowhere
}

TEST_F(SplashLoadingTest, LoadingRequestsTheInterstitialAtOneSecondAndPlaysAtTwo) {
    open("loading", 3);
    const auto shows = [&] { return countOf(host().ads().calls(), "show gameover"); };
    const int before = shows();
    runTo(0.35);
    EXPECT_EQ(static_cast<Sprite*>(node("animation"))->getPictureFile(), "Loading_2.png");
    runTo(0.95);
    EXPECT_EQ(static_cast<Sprite*>(node("animation"))->getPictureFile(), "Loading_1.png");  // 0.9 s cycle
    EXPECT_EQ(shows(), before);
    host().back();
    runTo(1.05);
    EXPECT_EQ(shows(), before + 1);
    runTo(1.95);
    EXPECT_EQ(host().screenName(), "LoadingScreen");
    runTo(2.05);
    EXPECT_EQ(host().screenName(), "PlayArea");
    EXPECT_EQ(whichLevel, 3);
    EXPECT_EQ(shows(), before + 1);
}

}  // namespace
