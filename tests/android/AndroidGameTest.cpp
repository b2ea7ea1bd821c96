// The activity's native side without a JVM: the same entry points the JNI methods call, here
// under the sanitizers and on ARM64 (where no JVM runs), with a host activity that records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ads/HostActivity.hpp"
#include "base/Config.hpp"
#include "engine/Engine.hpp"
#include "platform/android/AndroidGame.hpp"

#ifndef BW_ASSET_DIR
// Used when the build names no asset folder. The path is relative, so the tests then have to run
// from the directory that holds assets.
#define BW_ASSET_DIR "assets"
#endif

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;

// Gives the type name of the scene's first Layer child. No scene and no layer both give an empty
// name, so a comparison fails readably instead of crashing.
std::string screenName() {
    Scene* scene = Director::getInstance()->getCurrentScene();
    if (!scene) return "";
    for (Node* child : scene->getChildren()) {
        if (dynamic_cast<Layer*>(child)) return child->typeName();
    }
    return "";
}

class AndroidGameTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a broken test does not leave its game running for the
    // next one, which uses the same Director.
    void TearDown() override { game.stop(); }

    void startAtMainScreen(int width, int height) {
        AndroidStart start;
        start.width = width;
        start.height = height;
        start.assetsDir = BW_ASSET_DIR;  // no files folder: settings in memory
        ASSERT_TRUE(game.start(start, &host));
        // 2.1 s is 126 frames, six more than the 2 s splash needs.
        seconds(2.1);
        ASSERT_EQ(screenName(), "MainScreen");
    }
    void seconds(double s) {
        // The small subtraction absorbs rounding: if 2.1 · 60 came out a hair above 126, ceil
        // alone would run 127 frames. Paused games go through here too, so frame() has to return
        // true while paused.
        for (int i = 0; i < static_cast<int>(std::ceil(s * 60 - 1e-6)); ++i) ASSERT_TRUE(game.frame(kFrame));
    }

    // Declared before the game and so destroyed after it, because the game is given this object's
    // address.
    RecordingHostActivity host{GameConfig::defaults().hostActivityClass};
    AndroidGame game;
};

TEST_F(AndroidGameTest, OnlyAndroidsBackKeyReachesTheExitDialogAndOnlyOnce) {
    startAtMainScreen(1280, 720);
    // These codes go first and are given half a second to show an effect, so the one call recorded
    // later can only come from the back key.
    for (int code : {0, 3, 6, 24, 111}) game.keyReleased(code);  // 6 is the game's code, not Android's
    seconds(0.5);
    EXPECT_TRUE(host.calls().empty());
    game.keyReleased(kAndroidKeyBack);
    seconds(1.0);
    // The recorded text is class, method and JNI signature; ()V means no arguments and no result.
    const std::vector<std::string> once{GameConfig::defaults().hostActivityClass + ".exitpopup ()V"};
    EXPECT_EQ(host.calls(), once);
}

struct ViewRow {
    int width, height;       // at start
    int resizedW, resizedH;  // 0: no resize
};

class AndroidGameTouch : public AndroidGameTest, public ::testing::WithParamInterface<ViewRow> {};

// view pixels, origin top-left, converted by hand from the button's design position
TEST_P(AndroidGameTouch, ATapInViewPixelsPressesThePlayButton) {
    const ViewRow row = GetParam();
    startAtMainScreen(row.width, row.height);
    float w = static_cast<float>(row.width);
    float h = static_cast<float>(row.height);
    // After a resize the tap is computed from the new size, so it hits only if the game converts
    // with that size as well.
    if (row.resizedW > 0) {
        game.resize(row.resizedW, row.resizedH);
        w = static_cast<float>(row.resizedW);
        h = static_cast<float>(row.resizedH);
    }
    Node* play = Director::getInstance()->getCurrentScene()->findByName("playButton");
    ASSERT_NE(play, nullptr);
    const Rect local(0, 0, play->getContentSize().width, play->getContentSize().height);
    const Rect box = play->getNodeToWorldTransform().applyToRect(local);
    // The box is in 1024 × 768 window points with the origin at the bottom left, hence the flipped
    // y. A centre at (512, 270) in a 1280 × 720 view gives x = 512 · 1280 / 1024 = 640 and y =
    // (768 − 270) · 720 / 768 ≈ 466.9.
    const float x = box.getMidX() * w / 1024.f;
    const float y = (768.f - box.getMidY()) * h / 768.f;
    // Actions 0 and 1 are Android's down and up; no frame runs between them.
    game.touch(0, x, y);
    game.touch(1, x, y);
    // Covers the 0.3 s before play leaves and the 1 s fade, with 0.3 s to spare.
    seconds(1.6);
    EXPECT_EQ(screenName(), "LevelScene");
}

INSTANTIATE_TEST_SUITE_P(Views, AndroidGameTouch,
                         ::testing::Values(ViewRow{1280, 720, 0, 0}, ViewRow{1024, 768, 0, 0},
                                           ViewRow{1280, 720, 2400, 1080}));

TEST_F(AndroidGameTest, PauseHoldsTheSplashWhereItStandsAndResumeFinishesIt) {
    AndroidStart start;
    start.width = 1280;
    start.height = 720;
    start.assetsDir = BW_ASSET_DIR;
    ASSERT_TRUE(game.start(start, &host));
    seconds(1.0);
    game.pause();
    const double paused = Director::getInstance()->getTotalTime();
    seconds(5.0);
    // Exact equality is intended: paused frames must add nothing at all to the clock.
    EXPECT_EQ(Director::getInstance()->getTotalTime(), paused);
    EXPECT_EQ(screenName(), "SplaceScreen");
    game.resume();
    // Only unpaused time counts: 1.0 + 0.8 = 1.8 s is still short of the 2 s splash, and the next
    // 0.4 s brings it to 2.2 s.
    seconds(0.8);
    EXPECT_EQ(screenName(), "SplaceScreen");
    seconds(0.4);
    EXPECT_EQ(screenName(), "MainScreen");
}

// a host whose exit dialog calls the game back at once, as a careless Java host might
class CallingBackHost : public HostActivity {
public:
    explicit CallingBackHost(AndroidGame& game) : m_game(game) {}
    bool callStaticVoidMethod(const std::string&, const std::string&, const std::string&) override {
        ++calls;
        // The result is kept for the test to check, since this runs inside the game's own frame.
        frameInside = m_game.frame(kFrame);
        m_game.stop();
        return true;
    }
    int calls = 0;
    // Starts as true so that the test's EXPECT_FALSE also fails if the dialog is never called.
    bool frameInside = true;

private:
    AndroidGame& m_game;
};

TEST_F(AndroidGameTest, AHostCallingBackFromInsideAFrameIsRefused) {
    CallingBackHost calling(game);
    AndroidStart start;
    start.width = 1280;
    start.height = 720;
    start.assetsDir = BW_ASSET_DIR;
    ASSERT_TRUE(game.start(start, &calling));
    seconds(2.1);
    game.keyReleased(kAndroidKeyBack);
    // The outer frame has to succeed even though the frame and the stop requested inside it are
    // refused.
    ASSERT_TRUE(game.frame(kFrame));
    EXPECT_EQ(calling.calls, 1);
    EXPECT_FALSE(calling.frameInside);
    EXPECT_TRUE(game.isRunning());
    EXPECT_TRUE(game.frame(kFrame));
}

TEST_F(AndroidGameTest, NothingRunsBeforeStartOrAfterStopAndABadViewIsRefused) {
    EXPECT_FALSE(game.frame(kFrame));
    // These calls have no result to check; the test is that they do no harm without a running
    // game.
    game.pause();
    game.resume();
    game.keyReleased(kAndroidKeyBack);
    game.touch(0, 1.f, 1.f);
    game.resize(10, 10);
    AndroidStart start;
    start.assetsDir = BW_ASSET_DIR;
    // Zero and negative sizes are refused without using up the object: the same game starts below
    // once the size is valid.
    for (auto size : {std::pair<int, int>{0, 720}, {1280, 0}, {-1280, 720}}) {
        start.width = size.first;
        start.height = size.second;
        EXPECT_FALSE(game.start(start, &host)) << size.first << " x " << size.second;
        EXPECT_FALSE(game.isRunning());
    }
    start.width = 1280;
    start.height = 720;
    ASSERT_TRUE(game.start(start, &host));
    game.stop();
    EXPECT_FALSE(game.frame(kFrame));
    // Also shows that the back key released before the start did not reach the host.
    EXPECT_TRUE(host.calls().empty());
}

}  // namespace
