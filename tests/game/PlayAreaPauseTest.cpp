#include <functional>
#include <string>

#include "app/Layout.hpp"
#include "tests/game/PopupsFixture.hpp"

namespace {

using engine::Vec2;

// A plain level past the tutorial levels and the first-time popups.
constexpr int kLevel = 5;

class PauseTest : public PopupsFixture {
protected:
    PlayArea* openPause() {
        PlayArea* area = play(kLevel);
        tapNode(area->backButton);
        EXPECT_TRUE(paused());
        EXPECT_EQ(childrenNamed(area, "popupMenu"), 1);
        return area;
    }
};

TEST_F(PauseTest, MenuHasItsElementsInOrderAndFreezesTheLevel) {
    PlayArea* area = openPause();
    EXPECT_FALSE(area->isKeyboardEnabled());
    EXPECT_EQ(area->popupShadeMenu->getLocalZOrder(), 150);
    EXPECT_EQ(area->pausePanel->getLocalZOrder(), 180);
    EXPECT_EQ(area->popupMenu->getLocalZOrder(), 250);
    const struct {
        engine::MenuItemImage* item;
        const char* picture;
        float y;
    } kItems[] = {{area->popupItem1, "resume_button.png", 550.f},
                  {area->popupItem2, "replay_button.png", 400.f},
                  {area->popupItem3, "home_button.png", 250.f}};
    for (const auto& row : kItems) {
        EXPECT_EQ(row.item->getNormalPicture(), row.picture);
        EXPECT_EQ(row.item->getPosition(), (Vec2{512.f, row.y}));
        // unlike most buttons the pause menu has no horizontal squeeze
        EXPECT_FLOAT_EQ(row.item->getScaleX(), 1.f);
    }
    EXPECT_TRUE(playedEffect("Button Tap.wav"));
}

struct StrayTouch {
    const char* name;
    std::function<Vec2(GameHost&, PlayArea&)> at;
};

class PauseStrayTouch : public PauseTest, public ::testing::WithParamInterface<StrayTouch> {};

TEST_P(PauseStrayTouch, TouchOutsideTheThreeButtonsDoesNothing) {
    PlayArea* area = openPause();
    host().ads().clearCalls();
    const std::string timer = area->timerLabel->getString();
    const Vec2 p = GetParam().at(host(), *area);
    host().tapAndStep(p.x, p.y);
    host().wait(1.5);

    EXPECT_TRUE(paused());
    EXPECT_EQ(childrenNamed(area, "popupMenu"), 1) << "a second menu was opened";
    EXPECT_EQ(childrenNamed(area, "pausePanel"), 1);
    EXPECT_EQ(area->rope->getNumberOfRunningActions(), 0) << "cast";
    EXPECT_EQ(area->flyingHook->getNumberOfRunningActions(), 0) << "cast";
    EXPECT_FALSE(area->bombArmed);
    EXPECT_EQ(area->videoButton->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(adCalled("show rewarded"));
    for (engine::Sprite* lock : area->lockButtons) EXPECT_EQ(lock->getOpacity(), 255);
    EXPECT_EQ(area->timerLabel->getString(), timer);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, PauseStrayTouch,
    ::testing::Values(
        StrayTouch{"Water",
                   [](GameHost&, PlayArea&) {
                       return Vec2{200.f, 200.f};
                   }},
        StrayTouch{"BackButton", [](GameHost& h, PlayArea& a) { return h.centreOf(a.backButton); }},
        StrayTouch{"VideoButton", [](GameHost& h, PlayArea& a) { return h.centreOf(a.videoButton); }},
        StrayTouch{"BombButton", [](GameHost& h, PlayArea& a) { return h.centreOf(a.bombButton()); }},
        StrayTouch{"Lock", [](GameHost& h, PlayArea& a) { return h.centreOf(a.lockButtons[2]); }}),
    [](const ::testing::TestParamInfo<StrayTouch>& info) { return std::string(info.param.name); });

TEST_F(PauseTest, BackKeyIsIgnoredWhileOpenAndLeavesAtOnceAfterResume) {
    PlayArea* area = openPause();
    host().back();
    host().frames(2);
    EXPECT_EQ(host().screenName(), "PlayArea");
    EXPECT_TRUE(paused());

    tapNode(area->popupItem1);
    EXPECT_FALSE(paused());
    EXPECT_EQ(childrenNamed(area, "popupMenu"), 0);
    EXPECT_TRUE(area->isKeyboardEnabled());

    host().back();
    host().frames(2);
    EXPECT_EQ(host().screenName(), "LevelScene");
    EXPECT_FALSE(director()->isInTransition());
}

TEST_F(PauseTest, OtherKeysAreIgnored) {
    play(kLevel);
    host().keyReleased(7);
    host().frames(2);
    EXPECT_EQ(host().screenName(), "PlayArea");
}

TEST_F(PauseTest, CountdownAndAnUnfinishedCastGoOnAfterResume) {
    PlayArea* area = play(kLevel);
    host().wait(2.5);
    ASSERT_EQ(area->timerLabel->getString(), "78");

    host().tapAndStep(600.f, 380.f);  // a cast: 2 s out and back
    ASSERT_GT(area->rope->getNumberOfRunningActions(), 0);
    host().wait(0.25);
    const Vec2 hook = area->flyingHook->getPosition();

    tapNode(area->backButton);
    host().wait(4.0);
    EXPECT_EQ(area->timerLabel->getString(), "78");
    EXPECT_EQ(area->flyingHook->getPosition(), hook);
    EXPECT_GT(area->rope->getNumberOfRunningActions(), 0);

    tapNode(area->popupItem1);
    EXPECT_EQ(area->timerLabel->getString(), "78");
    // about 1.7 s of the cast were left
    host().wait(1.4);
    EXPECT_GT(area->flyingHook->getNumberOfRunningActions(), 0);
    host().wait(0.6);
    EXPECT_EQ(area->flyingHook->getNumberOfRunningActions(), 0);
    EXPECT_EQ(area->rope->getNumberOfRunningActions(), 0);
    // 0.5 s of the second before the pause plus 2.1 s after it: two more ticks
    EXPECT_EQ(area->timerLabel->getString(), "76");
}

TEST_F(PauseTest, MenuLeavesTheMusicAlone) {
    PlayArea* area = openPause();
    host().wait(2.0);
    tapNode(area->popupItem1);
    for (const std::string& call : host().audio().calls()) {
        EXPECT_EQ(call.find("stopBackgroundMusic"), std::string::npos) << call;
        EXPECT_EQ(call.find("stopAllEffects"), std::string::npos) << call;
    }
    EXPECT_EQ(host().audio().currentMusic(), "bg_sound.mp3");
}

struct Exit {
    const char* name;
    int item;  // 2 replay, 3 home
    const char* screen;
};

class PauseExit : public PauseTest, public ::testing::WithParamInterface<Exit> {};

TEST_P(PauseExit, FadesOverOneSecondIntoItsScreen) {
    PlayArea* area = openPause();
    whichLevel = 31;  // replay builds the level the area was built for, whatever this says
    engine::MenuItemImage* item = GetParam().item == 2 ? area->popupItem2 : area->popupItem3;
    host().audio().takeCalls();
    tapNode(item);
    EXPECT_FALSE(paused());
    EXPECT_TRUE(director()->getEventDispatcher().isEnabled());
    EXPECT_TRUE(playedEffect("Button Tap.wav"));
    EXPECT_TRUE(director()->isInTransition());
    host().wait(0.9);
    EXPECT_TRUE(director()->isInTransition());
    host().wait(0.2);
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(host().screenName(), GetParam().screen);
}

INSTANTIATE_TEST_SUITE_P(Items, PauseExit,
                         ::testing::Values(Exit{"Replay", 2, "PlayArea"}, Exit{"Home", 3, "LevelScene"}),
                         [](const ::testing::TestParamInfo<Exit>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PauseTest, ReplayRebuildsTheSameLevelWithAFullCountdown) {
    PlayArea* area = play(kLevel);
    host().wait(3.5);
    ASSERT_EQ(area->timerLabel->getString(), "77");
    host().settings().setInt("globleBomb", 1);
    tapNode(area->backButton);
    whichLevel = 31;
    tapNode(area->popupItem2);
    host().wait(1.1);

    PlayArea* fresh = host().screenAs<PlayArea>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, area);
    EXPECT_EQ(whichLevel, kLevel);
    EXPECT_EQ(fresh->savedLevel, kLevel);
    EXPECT_EQ(fresh->bombLabel->getString(), "1");
    // the new level's clock ran during the 1 s fade
    EXPECT_EQ(fresh->timerLabel->getString(), "79");
    EXPECT_EQ(fresh->videoButton->getOpacity(), 255);
}

}  // namespace
