/*
 * Checks what the launch and loading screens show and when they give way to the next one. The
 * timing tests drive the host's clock and look just before and just after a deadline, so a change
 * that comes early fails as surely as one that comes late. The window test builds a new splash
 * under another design size and compares its layout with worked numbers.
 */
#include <string>

#include "ScreensFixture.hpp"
#include "engine/Engine.hpp"
#include "screens/SplaceScreen.hpp"

using namespace engine;

namespace {

class SplashLoadingTest : public ScreensFixture {};

TEST_F(SplashLoadingTest, SplashOpensTheMainScreenAfterTwoSecondsWhateverTheInput) {
    // the host has just launched: the splash is the first scene
    ASSERT_EQ(host().screenName(), "SplaceScreen");
    EXPECT_EQ(static_cast<Sprite*>(node("fittedPicture"))->getPictureFile(), "SpaceScreenLandscape.png");
    EXPECT_FLOAT_EQ(node("fillPicture")->getScaleX(), 1.285f);
    // Neither input may shorten the splash: 1.9 s later it must still be there, and 0.15 s more
    // carries the clock past two seconds.
    host().tap(512, 384);
    host().back();
    host().wait(1.9);
    EXPECT_EQ(host().screenName(), "SplaceScreen");
    host().wait(0.15);
    EXPECT_EQ(host().screenName(), "MainScreen");
    EXPECT_TRUE(host().host().calls().empty());  // the back key went nowhere
}

// Distances and fill scales also carry the window's scale, the layer's 0.78 does not. For 900 by
// 900, 113 * 0.878906 gives 99.316406 and 1.285 * 0.878906 gives 1.129395.
struct SplashWindowCase {
    float width, height;
    const char* picture;
    // hand-worked: the layer moves 113 units along the squeezed axis and shrinks to 0.78
    // there; the fill picture grows 1.285 times along it from its full scale
    float layerX, layerY, layerScaleX, layerScaleY, fillScaleX, fillScaleY;
};

class SplashWindowTest : public ScreensFixture, public ::testing::WithParamInterface<SplashWindowCase> {};

TEST_P(SplashWindowTest, PictureAndSqueezeFollowTheWindowShape) {
    const SplashWindowCase c = GetParam();
    // The size comes before createScene, because the expected picture and squeeze belong to a
    // splash built under it.
    director()->setDesignResolutionSize(c.width, c.height, ResolutionPolicy::ExactFit);
    director()->replaceScene(SplaceScreen::createScene());
    host().frames(1);
    auto* splash = host().screenAs<SplaceScreen>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->fittedPicture->getPictureFile(), c.picture);
    EXPECT_EQ(splash->fillPicture->getPictureFile(), c.picture);
    EXPECT_NEAR(splash->getPositionX(), c.layerX, 1e-3);
    EXPECT_NEAR(splash->getPositionY(), c.layerY, 1e-3);
    EXPECT_NEAR(splash->getScaleX(), c.layerScaleX, 1e-5);
    EXPECT_NEAR(splash->getScaleY(), c.layerScaleY, 1e-5);
    EXPECT_NEAR(splash->fillPicture->getScaleX(), c.fillScaleX, 1e-5);
    EXPECT_NEAR(splash->fillPicture->getScaleY(), c.fillScaleY, 1e-5);
    EXPECT_NEAR(splash->fittedPicture->getPositionX(), c.width / 2.f, 1e-3);
    EXPECT_NEAR(splash->fittedPicture->getPositionY(), c.height / 2.f, 1e-3);
}

// square windows count as portrait; 900 / 1024 = 0.878906 on both axes
INSTANTIATE_TEST_SUITE_P(
    Shapes, SplashWindowTest,
    ::testing::Values(SplashWindowCase{1024, 768, "SpaceScreenLandscape.png", 113, 0, 0.78f, 1, 1.285f, 1},
                      SplashWindowCase{768, 1024, "SpaceScreenPortrait.png", 0, 113, 1, 0.78f, 1, 1.285f},
                      SplashWindowCase{900, 900, "SpaceScreenPortrait.png", 0, 99.316406f, 1, 0.78f,
                                       0.878906f, 1.129395f}));

TEST_F(SplashLoadingTest, LoadingRequestsTheInterstitialAtOneSecondAndPlaysAtTwo) {
    open("loading", 3);
    const auto shows = [&] { return countOf(host().ads().calls(), "show gameover"); };
    // Counted as a difference, so shows logged before this point do not matter.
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
    // Still one more than before, so changing to the level requests no second show.
    EXPECT_EQ(shows(), before + 1);
}

}  // namespace
