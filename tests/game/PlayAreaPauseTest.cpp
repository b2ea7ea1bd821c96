/*
 * Drives a running level into its pause menu by touching the back button, then checks what stands
 * still, what still answers and how each button leads out. openPause() plays the level, opens the
 * menu and hands back the play area for the tests that only need an open menu. Resume lets the
 * level go on in place, while replay and home end the pause first and then change screens through
 * a fade. The trace test compares two whole runs, with and without a pause, frame by frame. Game
 * time moves only as the tests step the host, so elapsed seconds can be checked against the
 * countdown.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/Layout.hpp"
#include "tests/game/PopupsFixture.hpp"

namespace {

using engine::Vec2;

// A plain level past the tutorial levels and the first-time popups.
constexpr int kLevel = 5;

class PauseTest : public PopupsFixture {
protected:
    // The checks are EXPECT because ASSERT needs a function that returns void, so a failure here
    // is recorded and the calling test still runs on.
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
    // Off while the menu is open and on again after resume, in step with the back key test further
    // down.
    EXPECT_FALSE(area->isKeyboardEnabled());
    // Shade, panel and buttons must keep rising z orders, or the buttons would be drawn behind the
    // panel or the shade.
    EXPECT_EQ(area->popupShadeMenu->getLocalZOrder(), 150);
    EXPECT_EQ(area->pausePanel->getLocalZOrder(), 180);
    EXPECT_EQ(area->popupMenu->getLocalZOrder(), 250);
    // Resume, replay and home run from top to bottom, 150 apart on x 512. The power-up popups put
    // other items into the same three fields, so the pictures show that it was the pause menu that
    // filled them.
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

    // the panel's ribbon carries the title, centred, within the ribbon's band at the top
    auto* title = dynamic_cast<engine::Label*>(area->pausePanel->findByName("pauseTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "PAUSED");
    // The title sits inside the panel, so both boxes are taken in world space to be comparable.
    const engine::Rect panel = host().worldBox(area->pausePanel);
    const engine::Rect box = host().worldBox(title);
    EXPECT_NEAR(box.getMidX(), panel.getMidX(), 0.5f);
    EXPECT_LE(box.getMaxY(), panel.getMaxY());
    // With the panel's top at 600, for example, the title has to fit between 540 and 600.
    EXPECT_GE(box.getMinY(), panel.getMaxY() - 60.f);
    EXPECT_LT(box.size.width, panel.size.width / 2.f);
}

struct StrayTouch {
    const char* name;
    // A function instead of a fixed point, because the centre of a button can be asked for only
    // once the level is built.
    std::function<Vec2(GameHost&, PlayArea&)> at;
};

void PrintTo(const StrayTouch& v, std::ostream* os) {
    *os << v.name;
}

class PauseStrayTouch : public PauseTest, public ::testing::WithParamInterface<StrayTouch> {};

// Every row checks the effects of all targets, so a touch that reaches the wrong node is noticed
// too.
TEST_P(PauseStrayTouch, TouchOutsideTheThreeButtonsDoesNothing) {
    PlayArea* area = openPause();
    // Ad calls made while the level opened must not count as an answer to the stray touch.
    host().ads().clearCalls();
    const std::string timer = area->timerLabel->getString();
    const Vec2 p = GetParam().at(host(), *area);
    host().tapAndStep(p.x, p.y);
    // Longer than one countdown second, so a clock that still ran would change the timer text
    // compared below.
    host().wait(1.5);

    EXPECT_TRUE(paused());
    EXPECT_EQ(childrenNamed(area, "popupMenu"), 1) << "a second menu was opened";
    EXPECT_EQ(childrenNamed(area, "pausePanel"), 1);
    EXPECT_EQ(area->rope->getNumberOfRunningActions(), 0) << "cast";
    EXPECT_EQ(area->flyingHook->getNumberOfRunningActions(), 0) << "cast";
    EXPECT_FALSE(area->bombArmed);
    EXPECT_EQ(area->videoButton->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(adCalled("show rewarded"));
    // A lock whose explanation is open has opacity 254, so 255 on each lock means that no such
    // popup was opened.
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

// The same key press is sent twice, once under the menu and once after resume, and only the second
// may change the screen.
TEST_F(PauseTest, BackKeyIsIgnoredWhileOpenAndLeavesAtOnceAfterResume) {
    PlayArea* area = openPause();
    host().back();
    host().frames(2);
    ASSERT_EQ(host().screenName(), "PlayArea");
    EXPECT_TRUE(paused());

    tapNode(area->popupItem1);
    EXPECT_FALSE(paused());
    EXPECT_EQ(childrenNamed(area, "popupMenu"), 0);
    EXPECT_TRUE(area->isKeyboardEnabled());

    host().back();
    host().frames(2);
    // Two frames are enough because the back key switches screens without the one-second fade of
    // the home button.
    EXPECT_EQ(host().screenName(), "LevelScene");
    EXPECT_FALSE(director()->isInTransition());
}

// Two frames let the back key leave the level in the test above, so still being on the play area
// shows that this key did nothing.
TEST_F(PauseTest, OtherKeysAreIgnored) {
    play(kLevel);
    host().keyReleased(7);
    host().frames(2);
    ASSERT_EQ(host().screenName(), "PlayArea");
}

// One frame of play as seen from outside: where the hook is, whether the rods are busy, what
// the countdown shows.
struct PlayFrame {
    Vec2 hook;
    int hookActions;
    std::string timer;
    bool operator==(const PlayFrame& o) const {
        return hook == o.hook && hookActions == o.hookActions && timer == o.timer;
    }
};

class PauseResumeTrace : public PauseTest {
protected:
    // Casts 2.5 s into the level and records the frames that advanced the level. With a pause,
    // the menu opens 0.25 s into the cast and is resumed 4 s later.
    std::vector<PlayFrame> run(bool withPause) {
        // Each run gets its own launch, so the second does not start from the state the first left
        // behind.
        launch(GameHostOptions{});
        PlayArea* area = play(kLevel);
        host().wait(2.5);
        host().tapAndStep(600.f, 380.f);
        EXPECT_GT(area->flyingHook->getNumberOfRunningActions(), 0) << "no cast";
        std::vector<PlayFrame> frames;
        auto record = [&] {
            frames.push_back({area->flyingHook->getPosition(), area->flyingHook->getNumberOfRunningActions(),
                              area->timerLabel->getString()});
        };
        // 15 frames of 1/60 s make the 0.25 s before the pause; they are recorded in both runs as
        // indices 0 to 14.
        for (int i = 0; i < 15; ++i) {
            host().frames(1);
            record();
        }
        // Neither the touch that opens the menu nor the 4 s wait is recorded, since the level must
        // not advance in them. The resume touch then becomes index 15, matching the sixteenth
        // frame of the plain run.
        if (withPause) {
            tapNode(area->backButton);
            EXPECT_TRUE(paused());
            const Vec2 frozen = area->flyingHook->getPosition();
            const std::string timer = area->timerLabel->getString();
            host().wait(4.0);
            EXPECT_EQ(area->flyingHook->getPosition(), frozen);
            EXPECT_EQ(area->timerLabel->getString(), timer);
            tapNode(area->popupItem1);
            EXPECT_FALSE(paused());
            record();  // the frame of the resume touch runs the level on
        }
        // Filling up to a fixed size gives both runs 200 entries, about 3.3 s, whether 15 or 16
        // were there before.
        while (frames.size() < 200) {
            host().frames(1);
            record();
        }
        return frames;
    }
};

TEST_F(PauseResumeTrace, CountdownAndAnUnfinishedCastGoOnWhereTheyStopped) {
    const std::vector<PlayFrame> plain = run(false);
    const std::vector<PlayFrame> paused = run(true);
    // the unpaused game is the reference: the pause only takes time out
    ASSERT_EQ(paused.size(), plain.size());
    // ASSERT stops at the first differing frame, as one lost or extra frame would shift the ones
    // after it as well.
    for (std::size_t i = 0; i < plain.size(); ++i) {
        ASSERT_TRUE(paused[i] == plain[i])
            << "frame " << i << " after the cast: hook (" << paused[i].hook.x << ", " << paused[i].hook.y
            << ") timer " << paused[i].timer << ", expected (" << plain[i].hook.x << ", " << plain[i].hook.y
            << ") timer " << plain[i].timer;
    }
    // the trace covers the end of the cast and at least one tick
    EXPECT_EQ(plain.back().hookActions, 0);
    EXPECT_NE(plain.front().timer, plain.back().timer);
}

// Covers opening, waiting and resuming: none of them may stop the music or the effects.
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

void PrintTo(const Exit& v, std::ostream* os) {
    *os << v.name;
}

class PauseExit : public PauseTest, public ::testing::WithParamInterface<Exit> {};

TEST_P(PauseExit, FadesOverOneSecondIntoItsScreen) {
    PlayArea* area = openPause();
    whichLevel = 31;  // replay builds the level the area was built for, whatever this says
    engine::MenuItemImage* item = GetParam().item == 2 ? area->popupItem2 : area->popupItem3;
    // Opening the menu played the same tap sound, so the log is emptied before the item is
    // touched.
    host().audio().takeCalls();
    tapNode(item);
    // The pause has to end with the touch itself, before the fade, or the next screen could come
    // up frozen.
    EXPECT_FALSE(paused());
    EXPECT_TRUE(director()->getEventDispatcher().isEnabled());
    EXPECT_TRUE(playedEffect("Button Tap.wav"));
    EXPECT_TRUE(director()->isInTransition());
    // Samples either side of the one-second fade: still running at 0.9 s, over at 1.1 s.
    host().wait(0.9);
    EXPECT_TRUE(director()->isInTransition());
    host().wait(0.2);
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(host().screenName(), GetParam().screen);
}

INSTANTIATE_TEST_SUITE_P(Items, PauseExit,
                         ::testing::Values(Exit{"Replay", 2, "PlayArea"}, Exit{"Home", 3, "LevelScene"}),
                         [](const ::testing::TestParamInfo<Exit>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // each name must be unique within the suite.
                             return std::string(info.param.name);
                         });

TEST_F(PauseTest, ReplayRebuildsTheSameLevelWithAFullCountdown) {
    PlayArea* area = play(kLevel);
    host().wait(3.5);
    // The countdown starts at 80 and has ticked three times in 3.5 s.
    ASSERT_EQ(area->timerLabel->getString(), "77");
    // Changed behind the running level's back, so the 1 on the new label proves that the stock was
    // read again.
    host().settings().setInt("globleBomb", 1);
    tapNode(area->backButton);
    whichLevel = 31;
    tapNode(area->popupItem2);
    host().wait(1.1);

    PlayArea* fresh = host().screenAs<PlayArea>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, area);
    // The stray 31 must be gone as well: replay writes the level back into the global.
    EXPECT_EQ(whichLevel, kLevel);
    EXPECT_EQ(fresh->savedLevel, kLevel);
    EXPECT_EQ(fresh->bombLabel->getString(), "1");
    // the new level's clock ran during the 1 s fade
    EXPECT_EQ(fresh->timerLabel->getString(), "79");
    EXPECT_EQ(fresh->videoButton->getOpacity(), 255);
}

}  // namespace
