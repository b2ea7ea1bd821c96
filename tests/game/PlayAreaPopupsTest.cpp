/*
 * Drives a level through simulated ad callbacks and real taps to check the bomb reward and the
 * popups that freeze play. An ad callback leaves its verdict in the globals flgAds and
 * isVideoRunning, and the scheduled poll "funBombGet" acts on it in the next frame, so a test runs
 * at least one frame between a callback and what it expects on screen. The bomb stock lives in the
 * settings under "globleBomb"; it stands at 3 in a new game and a reward of 2 makes it 5. The
 * popup tests look for named children of the play area, the paused state and the opacity of the
 * touched lock.
 */
#include <limits>
#include <ostream>
#include <string>

#include "base/Layout.hpp"
#include "tests/game/PopupsFixture.hpp"

namespace {

using engine::Vec2;

constexpr int kLevel = 5;  // plain level with the video offer and no first-time popup

class RewardTest : public PopupsFixture {
protected:
    // Looked up again for each call instead of being kept, because launch() replaces the host
    // through which the ads are reached.
    AdListener& listener() {
        AdListener* l = host().ads().listener();
        EXPECT_NE(l, nullptr);
        return *l;
    }

    // The recorded ad calls are cleared before the tap, so a later adCalled() speaks of this tap
    // and not of an earlier one.
    void touchVideo(PlayArea* area) {
        host().ads().clearCalls();
        tapNode(area->videoButton);
    }

    /// Video watched to the end, its dismissal arriving before the next frame.
    void rewardAndDismiss() {
        listener().onAdWillPresent("rewarded");
        // This frame lets the poll run while the video is showing. No frame runs after the two
        // callbacks below, so the caller has to step one before the popup can appear.
        host().frames(1);
        listener().onRewarded("rewarded", "bombs", 2.0);
        listener().onAdDismissed("rewarded");
    }
};

TEST_F(RewardTest, RewardThenDismissalBeforeTheNextFrameStillGrantsTheReward) {
    PlayArea* area = play(kLevel);
    touchVideo(area);
    EXPECT_TRUE(adCalled("show rewarded"));
    rewardAndDismiss();
    // The dismissal came last but must not wipe out the reward: flgAds still holds 2 when the poll
    // gets to read it. Both flags are asserted here because the next frame resets them.
    ASSERT_EQ(flgAds, 2);
    ASSERT_TRUE(isVideoRunning);
    host().frames(1);

    EXPECT_EQ(childrenNamed(area, "rewardPanel"), 1);
    EXPECT_TRUE(paused());
    EXPECT_FALSE(area->isKeyboardEnabled());
    // The button stays dimmed at 100 after a reward; an offer that is open again shows 255, as
    // after an early close or a failed load.
    EXPECT_EQ(area->videoButton->getOpacity(), 100);
    EXPECT_EQ(flgAds, 0);
    EXPECT_FALSE(isVideoRunning);
    // stored as the reward came, so the label's every-frame refresh shows it under the popup
    EXPECT_EQ(host().settings().getInt("globleBomb", -1), 5);
    EXPECT_EQ(area->bombLabel->getString(), "5");

    // With the keyboard disabled the back key must do nothing. Two seconds are enough for a
    // wrongly started screen change to show up in screenName().
    host().back();
    host().wait(2.0);
    ASSERT_EQ(host().screenName(), "PlayArea");

    tapNode(area->okButton);
    EXPECT_FALSE(paused());
    EXPECT_TRUE(area->isKeyboardEnabled());
    EXPECT_EQ(childrenNamed(area, "rewardPanel"), 0);
    EXPECT_EQ(childrenNamed(area, "popupShadeMenu"), 0);
    EXPECT_EQ(childrenNamed(area, "popupMenu"), 0);
    EXPECT_EQ(area->bombLabel->getString(), "5");
}

// A stock read from a damaged or edited file may sit at the top of int: the reward holds there.
TEST_F(RewardTest, ARewardOnAStockAtTheIntLimitHoldsThere) {
    // A plain addition of 2 would overflow from both starting values. From 2147483646 the stock
    // can rise by just 1, and from 2147483647 by nothing, so both passes end at 2147483647.
    for (const int stored : {std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(stored);
        host().settings().setInt("globleBomb", stored);
        PlayArea* area = play(kLevel);
        touchVideo(area);
        rewardAndDismiss();
        host().frames(1);
        EXPECT_EQ(host().settings().getInt("globleBomb"), std::numeric_limits<int>::max());
        // The popup is closed before the next pass, which opens the level again in the same host
        // with a new stock.
        tapNode(area->okButton);
        EXPECT_EQ(area->bombLabel->getString(), "2147483647");
    }
}

TEST_F(RewardTest, CountdownStandsStillDuringTheVideoAndAnEarlyCloseReopensTheOffer) {
    PlayArea* area = play(kLevel);
    host().wait(1.5);
    // The level starts at 80 seconds, so 1.5 seconds give one tick and leave the next one about
    // half a second away.
    ASSERT_EQ(area->timerLabel->getString(), "79");
    touchVideo(area);
    listener().onAdWillPresent("rewarded");
    host().wait(4.0);
    EXPECT_EQ(area->timerLabel->getString(), "79");

    listener().onAdDismissed("rewarded");  // closed before the end: no reward
    host().frames(1);
    EXPECT_EQ(area->videoButton->getOpacity(), 255);
    EXPECT_EQ(childrenNamed(area, "rewardPanel"), 0);
    EXPECT_FALSE(paused());
    EXPECT_EQ(host().settings().getInt("globleBomb", -1), 3);
    // the countdown starts again a full second after the close
    host().wait(0.9);
    // A countdown that resumed with its remaining half second would already read 78 here. Still
    // seeing 79 after 0.9 seconds shows that the close began a full new second, which the next 0.2
    // seconds complete.
    EXPECT_EQ(area->timerLabel->getString(), "79");
    host().wait(0.2);
    EXPECT_EQ(area->timerLabel->getString(), "78");

    touchVideo(area);  // the offer is open again
    EXPECT_TRUE(adCalled("show rewarded"));
}

// The listener asks for the next video while one plays; that load may fail before the reward
// comes. The poll reads the failure as the end (the offer reopens), but the reward still counts.
TEST_F(RewardTest, ARewardAfterTheNextVideosLoadFailedStillReachesTheStockOnce) {
    PlayArea* area = play(kLevel);
    touchVideo(area);
    listener().onAdWillPresent("rewarded");
    listener().onAdFailedToLoad("rewarded", "no fill");
    host().frames(1);
    ASSERT_EQ(area->videoButton->getOpacity(), 255);
    // The poll has removed itself after reading the failure. The reward that follows must
    // therefore reach the stock from the callback itself, and with no poll left no reward panel
    // opens.
    ASSERT_FALSE(area->isScheduled("funBombGet"));
    listener().onRewarded("rewarded", "bombs", 2.0);
    listener().onAdDismissed("rewarded");
    host().frames(2);
    EXPECT_EQ(host().settings().getInt("globleBomb", -1), 5);
    EXPECT_EQ(area->bombLabel->getString(), "5");
    EXPECT_FALSE(isVideoRunning) << "no poll is left to read it";
    EXPECT_EQ(childrenNamed(area, "rewardPanel"), 0);
    EXPECT_FALSE(paused());
    // the same reward told again adds nothing
    listener().onRewarded("rewarded", "bombs", 2.0);
    // The stock stays at 5 and does not become 7: one video pays once, however often its reward is
    // reported.
    EXPECT_EQ(host().settings().getInt("globleBomb", -1), 5);
}

TEST_F(RewardTest, FailedLoadReopensTheOfferWithoutStoppingTheCountdown) {
    PlayArea* area = play(kLevel);
    touchVideo(area);
    listener().onAdFailedToLoad("rewarded", "no fill");
    host().frames(1);
    EXPECT_EQ(area->videoButton->getOpacity(), 255);
    EXPECT_FALSE(paused());
    EXPECT_FALSE(area->isScheduled("funBombGet"));
}

TEST_F(RewardTest, AfterARewardTheButtonIsInertUntilTheLevelIsPlayedAgain) {
    PlayArea* area = play(kLevel);
    touchVideo(area);
    rewardAndDismiss();
    host().frames(1);
    tapNode(area->okButton);

    // touchVideo() drops the "show rewarded" call of the first tap, so the check below would catch
    // only a second request.
    touchVideo(area);
    host().wait(0.5);
    EXPECT_FALSE(adCalled("show rewarded"));
    // No running action and a scale at its resting value show that the spent button does not even
    // play its press animation.
    EXPECT_EQ(area->videoButton->getNumberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(area->videoButton->getScaleX(), unitX() * Scale_XY);

    tapNode(area->backButton);
    tapNode(area->popupItem2);  // replay
    host().wait(1.1);
    // Replay builds a new play area, so the button has to be reached through the new screen;
    // `area` belongs to the one that was left.
    PlayArea* again = host().screenAs<PlayArea>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->videoButton->getOpacity(), 255);
    touchVideo(again);
    EXPECT_TRUE(adCalled("show rewarded"));
}

TEST_F(RewardTest, AutomaticServiceGrantsTheRewardAfterTheVideo) {
    GameHostOptions options;
    options.adsMode = "auto";
    // The mode is set before anything calls host(), which would otherwise launch a game with
    // default options.
    launch(options);
    PlayArea* area = play(kLevel);
    host().wait(1.0);
    tapNode(area->videoButton);
    // Half a second before the video's end there must be no panel yet; the further second below
    // ends half a second past it.
    host().wait(SimulatedAdService::kVideoSeconds - 0.5);
    EXPECT_EQ(childrenNamed(area, "rewardPanel"), 0);
    host().wait(1.0);
    EXPECT_EQ(childrenNamed(area, "rewardPanel"), 1);
    EXPECT_EQ(host().settings().getInt("globleBomb", -1), 5);
}

// The verdict of a video that comes in after the level has ended or while the play area fades
// out: it must neither freeze the leaving level nor restart its countdown, and a reward still
// reaches the stock, once.
enum class Leave { LevelEnd, Replay, Home };

// One way out of the level paired with one verdict. With `rewarded` false the video fails to load,
// so it is never presented and the stock must stay at 3.
struct LateVerdict {
    const char* name;
    Leave leave;
    bool rewarded;
    const char* nextScreen;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// LateVerdict; otherwise the case is printed as raw bytes.
void PrintTo(const LateVerdict& v, std::ostream* os) {
    *os << v.name;
}

class LateVerdictTest : public RewardTest, public ::testing::WithParamInterface<LateVerdict> {};

TEST_P(LateVerdictTest, NextScreenComesUpAndTakesInput) {
    const LateVerdict& row = GetParam();
    PlayArea* area = play(kLevel);
    touchVideo(area);
    switch (row.leave) {
        case Leave::LevelEnd: {
            // For level 5 this is 20 * 5 + 50 = 150, the score that completes the level. The loop
            // then allows up to 70 frames, a little over a second, for the play area to notice it.
            area->score = 20 * kLevel + 50;
            int n = 0;
            while (!area->isScheduled("lvlComplete") && n++ < 70) host().frames(1);
            ASSERT_TRUE(area->isScheduled("lvlComplete"));
            // a countdown restarted now would tick again during the fade to the next screen
            host().wait(1.5);
            break;
        }
        case Leave::Replay:
        case Leave::Home:
            tapNode(area->backButton);
            // In the menu opened by the back button, popupItem2 is replay and popupItem3 is home.
            tapNode(row.leave == Leave::Replay ? area->popupItem2 : area->popupItem3);
            // The verdict must arrive while the fade is still running, or the case would not test
            // a late one.
            ASSERT_TRUE(director()->isInTransition());
            break;
    }
    if (row.rewarded) {
        listener().onAdWillPresent("rewarded");
        listener().onRewarded("rewarded", "bombs", 2.0);
        listener().onAdDismissed("rewarded");
    } else {
        listener().onAdFailedToLoad("rewarded", "no fill");
    }
    host().wait(4.0);

    EXPECT_EQ(host().screenName(), row.nextScreen);
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_FALSE(paused());
    // A verdict that froze the leaving level could leave input switched off on the next screen,
    // which would then look right but ignore taps.
    EXPECT_TRUE(director()->getEventDispatcher().isEnabled());
    EXPECT_EQ(host().settings().getInt("globleBomb", -1), row.rewarded ? 5 : 3);
    EXPECT_FALSE(isVideoRunning);
}

INSTANTIATE_TEST_SUITE_P(
    Exits, LateVerdictTest,
    ::testing::Values(LateVerdict{"RewardAfterTheEnd", Leave::LevelEnd, true, "LevelComplete"},
                      LateVerdict{"FailureAfterTheEnd", Leave::LevelEnd, false, "LevelComplete"},
                      LateVerdict{"RewardDuringReplayFade", Leave::Replay, true, "PlayArea"},
                      LateVerdict{"RewardDuringHomeFade", Leave::Home, true, "LevelScene"}),
    [](const ::testing::TestParamInfo<LateVerdict>& info) { return std::string(info.param.name); });

// `x` is the centre of the popup, which moves with the lock: 210 for lock 0 and 90 more for each
// following one, up to 480 for lock 3.
struct FirstTime {
    int level;
    int lock;
    const char* picture;
    float x;
};

void PrintTo(const FirstTime& v, std::ostream* os) {
    *os << "level " << v.level << ", lock " << v.lock;
}

class FirstTimePopup : public PopupsFixture, public ::testing::WithParamInterface<FirstTime> {};

TEST_P(FirstTimePopup, OpensOnTheFirstPlayOnlyAndHoldsTheCountdown) {
    const FirstTime& row = GetParam();
    // the card of a new mode that follows this popup on levels 8 and 16 has its own test
    for (int i = 0; i < 3; ++i) host().settings().setBool("globleFlgMode_" + std::to_string(i), true);
    PlayArea* area = play(row.level);
    ASSERT_EQ(childrenNamed(area, "popupMenu"), 1);
    EXPECT_EQ(area->popupItem1->getNormalPicture(), row.picture);
    EXPECT_EQ(area->popupItem1->getPosition(), (Vec2{row.x, 530.f}));
    EXPECT_EQ(area->popupItem3->getPosition(), (Vec2{row.x, 530.f}));
    // The OK button sits 60 to the right of the panel's centre and 110 below it, so on level 3 it
    // is at (270, 420).
    EXPECT_EQ(area->okButton->getPosition(), (Vec2{row.x + 60.f, 420.f}));
    // The seen flag is already stored while the popup is open, before OK is tapped.
    EXPECT_TRUE(host().settings().getBool("globleFlgLock_" + std::to_string(row.lock), false));
    EXPECT_TRUE(paused());

    const std::string start = area->timerLabel->getString();
    host().back();
    host().wait(3.0);
    ASSERT_EQ(host().screenName(), "PlayArea");
    EXPECT_EQ(area->timerLabel->getString(), start);

    tapNode(area->okButton);
    EXPECT_FALSE(paused());
    EXPECT_EQ(childrenNamed(area, "popupMenu"), 0);
    for (engine::Sprite* lock : area->lockButtons) EXPECT_EQ(lock->getOpacity(), 255);
    host().wait(1.1);
    // One tick after 1.1 seconds: the three seconds spent in the popup are not made up for
    // afterwards.
    EXPECT_EQ(area->timerLabel->getString(), std::to_string(std::stoi(start) - 1));

    // The same host keeps its settings, so the stored flag is what holds the popup back on this
    // second play.
    PlayArea* second = play(row.level);
    EXPECT_EQ(childrenNamed(second, "popupMenu"), 0);
    EXPECT_FALSE(paused());
}

INSTANTIATE_TEST_SUITE_P(PowerUps, FirstTimePopup,
                         ::testing::Values(FirstTime{3, 0, "1long_thred_1.png", 210.f},
                                           FirstTime{7, 1, "1huk_2fish_catch.png", 300.f},
                                           FirstTime{11, 2, "1electric_rod.png", 390.f},
                                           FirstTime{15, 3, "1zali_catch_fish.png", 480.f}),
                         [](const ::testing::TestParamInfo<FirstTime>& info) {
                             // Test names within a suite must be unique, which holds as long as
                             // each row has its own level.
                             return "Level" + std::to_string(info.param.level);
                         });

// Where a touch lands in an open power-up popup, and whether it closes the popup.
enum class Spot { Shade, Panel, Picture, Ok };

struct Touching {
    const char* name;
    Spot spot;
    bool closes;
};

void PrintTo(const Touching& v, std::ostream* os) {
    *os << v.name;
}

class PowerUpPopupTouch : public PopupsFixture, public ::testing::WithParamInterface<Touching> {
protected:
    // A point of the panel that neither the picture nor the OK button covers.
    bool panelOnly(PlayArea* area, Vec2& out) {
        const engine::Rect panel = host().worldBox(area->popupItem3);
        const engine::Rect picture = host().worldBox(area->popupItem1);
        const engine::Rect ok = host().worldBox(area->okButton);
        // Tries a grid of 39 by 39 points at fortieths of the panel's size. Starting at 1 and
        // stopping at 39 keeps the point off the panel's border, where a hit would be ambiguous.
        // `out` is left alone when no point is free.
        for (int i = 1; i < 40; ++i) {
            for (int j = 1; j < 40; ++j) {
                const Vec2 p{panel.origin.x + panel.size.width * i / 40.f,
                             panel.origin.y + panel.size.height * j / 40.f};
                if (!picture.containsPoint(p) && !ok.containsPoint(p)) {
                    out = p;
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_P(PowerUpPopupTouch, OnlyThePanelKeepsItOpen) {
    PlayArea* area = play(kLevel);
    tapNode(area->lockButtons[2]);
    ASSERT_EQ(childrenNamed(area, "popupMenu"), 1);
    EXPECT_EQ(area->popupItem1->getNormalPicture(), "electric_rod.png");
    // An opacity of 254 instead of 255 marks the lock whose popup is open. The eye can't tell them
    // apart, but closing the popup has to put it back to 255.
    ASSERT_EQ(area->lockButtons[2]->getOpacity(), 254);

    Vec2 p;
    switch (GetParam().spot) {
        case Spot::Shade:
            // This point is also under the water line at 400, where a tap with idle rods would
            // cast. The check of the rope at the end shows that the closing tap does not fall
            // through to the water.
            p = {900.f, 100.f};
            break;
        case Spot::Panel:
            ASSERT_TRUE(panelOnly(area, p)) << "the panel is covered by the picture and OK";
            break;
        case Spot::Picture:
            p = host().centreOf(area->popupItem1);
            break;
        case Spot::Ok:
            p = host().centreOf(area->okButton);
            break;
    }
    host().tapAndStep(p.x, p.y);
    host().frames(1);
    EXPECT_EQ(childrenNamed(area, "popupMenu"), GetParam().closes ? 0 : 1);
    EXPECT_EQ(paused(), !GetParam().closes);
    EXPECT_EQ(area->isKeyboardEnabled(), GetParam().closes);
    EXPECT_EQ(area->lockButtons[2]->getOpacity(), GetParam().closes ? 255 : 254);
    EXPECT_EQ(area->rope->getNumberOfRunningActions(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Spots, PowerUpPopupTouch,
    ::testing::Values(Touching{"Shade", Spot::Shade, true}, Touching{"Panel", Spot::Panel, false},
                      Touching{"Picture", Spot::Picture, true}, Touching{"Ok", Spot::Ok, true}),
    [](const ::testing::TestParamInfo<Touching>& info) { return std::string(info.param.name); });

// A lock touched by hand shows a picture without the leading "1" that the first-time popup's
// picture has.
struct OnDemand {
    int level;
    int lock;
    const char* picture;
};

void PrintTo(const OnDemand& v, std::ostream* os) {
    *os << "level " << v.level << ", lock " << v.lock;
}

class OnDemandPopup : public PopupsFixture, public ::testing::WithParamInterface<OnDemand> {};

TEST_P(OnDemandPopup, TouchedLockShowsItsExplanation) {
    PlayArea* area = play(GetParam().level);
    tapNode(area->lockButtons[GetParam().lock]);
    ASSERT_EQ(childrenNamed(area, "popupMenu"), 1);
    EXPECT_EQ(area->popupItem1->getNormalPicture(), GetParam().picture);
    // The popup fields are shared between popups: here popupItem2 is the black shade and
    // popupItem3 the panel, while in the back menu they are replay and home.
    EXPECT_EQ(area->popupItem2->getNormalPicture(), "black.png");
    EXPECT_EQ(area->popupItem3->getNormalPicture(), "popup_ui.png");
    EXPECT_EQ(area->okButton->getNormalPicture(), "ok_button.png");
    EXPECT_TRUE(paused());
}

INSTANTIATE_TEST_SUITE_P(Locks, OnDemandPopup,
                         ::testing::Values(OnDemand{1, 0, "long_thred_1.png"},
                                           OnDemand{5, 1, "huk_2fish_catch.png"},
                                           OnDemand{5, 3, "zali_catch_fish.png"}),
                         [](const ::testing::TestParamInfo<OnDemand>& info) {
                             // Named by lock alone, so a second row for the same lock would clash
                             // with the first and needs the level in its name.
                             return "Lock" + std::to_string(info.param.lock);
                         });

TEST_F(RewardTest, LockTouchedWhileBusyIsIgnored) {
    PlayArea* area = play(kLevel);
    engine::Sprite* lock = area->lockButtons[2];
    // A delay changes nothing visible on the lock, so the running action alone is what makes it
    // refuse the tap. Once the second has passed, the same tap opens the popup.
    lock->runAction(engine::DelayTime::create(1.0f));
    tapNode(lock);
    EXPECT_EQ(childrenNamed(area, "popupMenu"), 0);
    EXPECT_EQ(lock->getOpacity(), 255);
    EXPECT_FALSE(paused());

    host().wait(1.0);
    tapNode(lock);
    EXPECT_EQ(childrenNamed(area, "popupMenu"), 1);
}

}  // namespace
