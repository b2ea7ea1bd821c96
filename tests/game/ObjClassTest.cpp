/*
 * Feeds advertising events into the simulated service and checks how the game's listener answers:
 * which flags it sets and which requests it sends back. Each table row starts from known flags and
 * an empty request log, so the result comes from that one event. The later tests relaunch the game
 * with a different ads mode, to follow automatic loading and the handling of an unknown mode.
 */
#include <ostream>
#include <string>
#include <vector>

#include "tests/game/PopupsFixture.hpp"

namespace {

// The listener's answer to each event, from the game's table of ad events.
struct EventCase {
    // Used as the test's name as well as its printed form, so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    const char* event;
    const char* placement;
    int flgAds;  // kUntouched: left alone
    bool videoRunning;
    std::vector<std::string> calls;
};

void PrintTo(const EventCase& v, std::ostream* os) {
    *os << v.name;
}

// Differs from the 1, 2 and 3 the listener sets in this table, so finding it afterwards proves
// that flgAds was not written.
constexpr int kUntouched = 9;

class AdListenerEvent : public PopupsFixture, public ::testing::WithParamInterface<EventCase> {};

TEST_P(AdListenerEvent, SetsTheFlagsAndRequestsAsTheTableSays) {
    const EventCase& c = GetParam();
    flgAds = kUntouched;
    isVideoRunning = false;
    // Requests made during start-up would otherwise appear in the exact comparison below.
    host().ads().clearCalls();
    ASSERT_TRUE(host().ads().inject(c.event, c.placement));
    EXPECT_EQ(flgAds, c.flgAds);
    EXPECT_EQ(isVideoRunning, c.videoRunning);
    EXPECT_EQ(host().ads().calls(), c.calls);
}

// Only a loaded home ad is shown straight away; the other placements are loaded without being
// shown. A failed load and leaving the app send no request at all.
INSTANTIATE_TEST_SUITE_P(
    Events, AdListenerEvent,
    ::testing::Values(
        EventCase{"ReceivedHomeShowsTheBanner",
                  "received",
                  "home",
                  kUntouched,
                  false,
                  {"cache rewarded", "show home"}},
        EventCase{
            "ReceivedGameoverShowsNothing", "received", "gameover", kUntouched, false, {"cache rewarded"}},
        EventCase{
            "ReceivedRewardedRequestsItAgain", "received", "rewarded", kUntouched, false, {"cache rewarded"}},
        EventCase{"LoadFailed", "failed", "rewarded", 2, false, {}},
        EventCase{"WillPresentInterstitial", "willpresent", "gameover", 3, false, {"cache rewarded"}},
        EventCase{"Dismissed", "dismissed", "rewarded", 2, false, {"cache rewarded"}},
        EventCase{"WillDismiss", "willdismiss", "gameover", 2, false, {"cache rewarded"}},
        EventCase{"Leaving", "leaving", "home", kUntouched, false, {}},
        EventCase{"Reward", "reward", "rewarded", 1, true, {"cache rewarded"}}),
    [](const ::testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// The dismissal overwrites flgAds from 1 to 2 but must not clear isVideoRunning, which is then the
// remaining sign that the reward was earned.
TEST_F(PopupsFixture, RewardKeptWhenItsDismissalFollows) {
    host().ads().inject("reward", "rewarded");
    host().ads().inject("dismissed", "rewarded");
    EXPECT_EQ(flgAds, 2);
    EXPECT_TRUE(isVideoRunning);
}

TEST_F(PopupsFixture, AutomaticServiceShowsTheBannerOnceHomeIsLoaded) {
    GameHostOptions options;
    options.adsMode = "auto";
    launch(options);
    // The first check is half a second before loading ends and the second half a second after it,
    // so a banner shown too early fails as well as one that never comes.
    host().wait(SimulatedAdService::kLoadSeconds - 0.5);
    EXPECT_FALSE(host().ads().bannerVisible());
    host().wait(1.0);
    EXPECT_TRUE(host().ads().bannerVisible());
    EXPECT_TRUE(adCalled("show home"));
    EXPECT_FALSE(adCalled("show gameover"));
    EXPECT_FALSE(adCalled("show rewarded"));
}

TEST_F(PopupsFixture, UnknownAdsModeIsReportedAndFallsBackToManual) {
    GameHostOptions options;
    options.adsMode = "loud";
    launch(options);
    EXPECT_EQ(host().ads().mode(), SimulatedAdService::Mode::Manual);
    // The count is asserted before the first message is read, as indexing an empty list would be
    // undefined.
    ASSERT_EQ(host().configErrors().size(), 1u);
    EXPECT_NE(host().configErrors()[0].find("loud"), std::string::npos);
}

}  // namespace
