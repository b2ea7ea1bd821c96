/*
 * Opens the main screen and checks its buttons, the back key and the notification set-up through
 * the logs of the simulated audio, URL, push and host services. The music switch tests compare
 * positions in the audio log, because there the order of calls matters as well as their presence.
 * Sound state outlives the screen: switching the music off must still hold after the main screen
 * is opened again.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "ScreensFixture.hpp"
#include "base/Config.hpp"
#include "engine/Engine.hpp"
#include "screens/MainScreen.hpp"

using namespace engine;

namespace {

class MainScreenTest : public ScreensFixture {
protected:
    // Returns a copy of the whole log from the mark on, volume and stop calls included, where
    // effectsSince() would give only the effects. Being a copy, it does not grow with later calls.
    std::vector<std::string> callsSince(std::size_t from) {
        const auto& calls = host().audio().calls();
        return {calls.begin() + static_cast<long>(from), calls.end()};
    }
    // Finds the first line that starts with the prefix, or −1. A prefix is enough because log
    // lines carry arguments after the name, and the index lets a test compare order.
    static long indexOf(const std::vector<std::string>& lines, const std::string& prefix) {
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
        return it == lines.end() ? -1 : static_cast<long>(it - lines.begin());
    }
    std::string switchPicture() { return static_cast<Sprite*>(node("musicSwitch"))->getPictureFile(); }
};

TEST_F(MainScreenTest, MusicSwitchOffThenOn) {
    open("main");
    std::size_t mark = host().audio().calls().size();
    tapNode("musicSwitch");
    auto off = callsSince(mark);
    EXPECT_EQ(switchPicture(), "music_off_button.png");
    EXPECT_FALSE(MUSIC);
    EXPECT_NE(indexOf(off, "setBackgroundMusicVolume 0"), -1);
    EXPECT_NE(indexOf(off, "setEffectsVolume 0"), -1);
    EXPECT_EQ(indexOf(off, "playEffect"), -1);  // no click when switching off
    // Switching off only sets the volumes to zero; the music keeps running silently, which is why
    // the new screen below still reports a current track.
    EXPECT_EQ(indexOf(off, "stopBackgroundMusic"), -1);

    // a new main screen keeps the music off
    open("main");
    EXPECT_EQ(switchPicture(), "music_off_button.png");
    EXPECT_EQ(host().audio().getEffectsVolume(), 0.f);
    EXPECT_EQ(host().audio().getBackgroundMusicVolume(), 0.f);
    EXPECT_EQ(host().audio().currentMusic(), "cityscape.mp3");

    host().wait(0.5);
    mark = host().audio().calls().size();
    tapNode("musicSwitch");
    auto on = callsSince(mark);
    EXPECT_EQ(switchPicture(), "music_on_button.png");
    EXPECT_TRUE(MUSIC);
    // The trailing space ends the file name, so only this exact sound matches, whatever arguments
    // follow.
    const long click = indexOf(on, "playEffect Button Tap.wav ");
    const long loud = indexOf(on, "setEffectsVolume 1");
    ASSERT_NE(click, -1);
    ASSERT_NE(loud, -1);
    // The click is requested while the effects volume is still zero, and the volume is raised
    // after it.
    EXPECT_LT(click, loud);
    EXPECT_NE(indexOf(on, "setBackgroundMusicVolume 0.5"), -1);
}

TEST_F(MainScreenTest, PlayOpensLevelSelectionAfterItsDelayAndFade) {
    open("main");
    const std::size_t mark = host().audio().calls().size();
    tapNode("playButton");
    EXPECT_EQ(effectsSince(mark), (std::vector<std::string>{"Button Tap.wav", "particle_SFX.mp3"}));
    EXPECT_FALSE(isMain_ScreenMG);
    // The three times bracket the change: still waiting at 0.25 s, fading at 0.4 s, finished by
    // 1.4 s.
    runTo(0.25);
    EXPECT_FALSE(director()->isInTransition());
    runTo(0.4);
    EXPECT_TRUE(director()->isInTransition());
    runTo(1.4);
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(host().screenName(), "LevelScene");
}

TEST_F(MainScreenTest, BackKeyAsksTheHostActivityAndStays) {
    open("main");
    host().back();
    host().frames(2);
    EXPECT_EQ(host().screenName(), "MainScreen");
    // Exactly one call is expected, so a key press handled twice would fail. The signature ()V
    // means no arguments and no result.
    ASSERT_EQ(host().host().calls().size(), 1u);
    EXPECT_NE(host().host().calls()[0].find("exitpopup ()V"), std::string::npos);
}

TEST_F(MainScreenTest, RateUsOpensTheGamesOwnPage) {
    open("main");
    tapNode("rateUsButton");
    EXPECT_EQ(host().urls().opened(), std::vector<std::string>{GameConfig::current().storeLink1});
}

TEST_F(MainScreenTest, NotificationSetUpRunsInOrder) {
    // The set-up runs while the screen opens, so the mark is taken first. Comparing the whole list
    // checks order and also rules out extra calls.
    const std::size_t mark = host().push().calls().size();
    open("main");
    const auto& calls = host().push().calls();
    const std::vector<std::string> set(calls.begin() + static_cast<long>(mark), calls.end());
    EXPECT_EQ(set, (std::vector<std::string>{"init", "setSubscription 1", "idsAvailable",
                                             "enableInAppAlertNotification 0", "promptLocation"}));
}

}  // namespace
