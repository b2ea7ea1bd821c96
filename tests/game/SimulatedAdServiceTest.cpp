/*
 * Drives the simulated ad service with a hand-fed clock and checks which events it sends, at which
 * pump, and what it reports as on screen. The scenarios go through run(), which pumps the service
 * every half second, issues the commands that are due after the pump, and returns the lines that
 * the EventLog listener wrote. Those lines are compared as a whole list, so an extra event fails a
 * scenario just as a missing one does. The tests after them call the service directly to check its
 * screen state, call record, injected events and mode names.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ads/SimulatedAdService.hpp"

namespace {

// Writes each event as "t event placement", t being the pump time that delivered it.
class EventLog : public AdListener {
public:
    double now = 0.0;
    std::vector<std::string> lines;
    // Not owned; run() points it at the very service that is sending the events, so the request is
    // made from inside that service's own callback.
    SimulatedAdService* rerequest = nullptr;  // when set, every event asks for "rewarded" again

    void onAdReceived(const std::string& p) override { add("received", p); }
    void onAdFailedToLoad(const std::string& p, const std::string&) override { add("failed", p); }
    void onAdWillPresent(const std::string& p) override { add("willpresent", p); }
    void onAdDismissed(const std::string& p) override { add("dismissed", p); }
    void onAdWillDismiss(const std::string& p) override { add("willdismiss", p); }
    void onAdLeavingApplication(const std::string& p) override { add("leaving", p); }
    void onRewarded(const std::string& p, const std::string&, double) override { add("reward", p); }

private:
    // One decimal is enough to write the half-second pump times exactly. The line is stored before
    // the re-request goes out, so an answer given inside cache() would show up after the event
    // that caused it.
    void add(const char* event, const std::string& placement) {
        char t[16];
        std::snprintf(t, sizeof t, "%.1f", now);
        lines.push_back(std::string(t) + " " + event + " " + placement);
        if (rerequest) rerequest->cache("rewarded");
    }
};

// One scripted run: commands at given times ("cache home", "show rewarded", "close"), pumped
// every 0.5 s (exact in binary, so due times fall on known pumps).
struct Step {
    // Steps must be listed in ascending time, because run() looks at the next one alone: a late
    // step placed first would hold back the earlier ones behind it.
    double at;
    const char* command;
};

struct Scenario {
    const char* name;
    SimulatedAdService::Mode mode;
    std::vector<Step> steps;
    // The last pump time, itself included. It lies past the last expected event, so that a late or
    // repeated one is caught as well.
    double until;
    std::vector<std::string> expected;
};

void PrintTo(const Scenario& v, std::ostream* os) {
    *os << v.name;
}

// Plays the steps against a new service and returns what its listener heard. With `rerequest` the
// listener also calls back into the service on each event.
std::vector<std::string> run(const Scenario& s, bool rerequest = false) {
    SimulatedAdService ads(s.mode);
    EventLog log;
    if (rerequest) log.rerequest = &ads;
    ads.setListener(&log);
    std::size_t next = 0;
    for (double t = 0.0; t <= s.until; t += 0.5) {
        // Set before the pump, since the events arrive inside it and are stamped with this time.
        log.now = t;
        // The pump comes before the commands of the same time, so a command at 1.0 gets its first
        // answer at 1.5. Durations still count from the call: an interstitial shown at 1.0 closes
        // at 1.0 + 3 = 4.0, not at 4.5.
        ads.pump(t);
        // Steps that share a time run in the same turn, in listed order; `next` does not go back,
        // so no step runs twice.
        for (; next < s.steps.size() && s.steps[next].at <= t; ++next) {
            std::istringstream in(s.steps[next].command);
            // "close" has no second word and leaves the placement empty, which its branch does not
            // use.
            std::string verb, placement;
            in >> verb >> placement;
            if (verb == "cache") ads.cache(placement);
            if (verb == "show") ads.show(placement);
            if (verb == "close") ads.closeFullScreen();
        }
    }
    return log.lines;
}

class SimulatedAdServiceScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(SimulatedAdServiceScenario, AnswersAtTheRightTimes) {
    EXPECT_EQ(run(GetParam()), GetParam().expected);
}

using M = SimulatedAdService::Mode;

// Times: a load takes 3 s, an interstitial closes itself after 3 s, a video lasts 5 s; an
// answer to a call comes at the first pump after it, never inside the call.
INSTANTIATE_TEST_SUITE_P(
    Modes, SimulatedAdServiceScenario,
    ::testing::Values(
        Scenario{"AutoLoadsInThreeSecondsAndOnlyOnce",
                 M::Auto,
                 {{0.0, "cache home"}, {1.0, "cache home"}, {4.0, "cache home"}},
                 8.0,
                 {"3.0 received home"}},
        Scenario{"AutoInterstitialClosesItself",
                 M::Auto,
                 {{1.0, "show gameover"}},
                 6.0,
                 {"1.5 willpresent gameover", "4.0 willdismiss gameover", "4.0 dismissed gameover"}},
        Scenario{"AutoVideoRewardsThenDismissesTogether",
                 M::Auto,
                 {{1.0, "show rewarded"}},
                 8.0,
                 {"1.5 willpresent rewarded", "6.0 reward rewarded", "6.0 dismissed rewarded"}},
        Scenario{"VideoClosedEarlyGrantsNothing",
                 M::Auto,
                 {{1.0, "show rewarded"}, {3.0, "close"}},
                 10.0,
                 {"1.5 willpresent rewarded", "3.5 dismissed rewarded"}},
        Scenario{"SecondFullScreenShowWhileOneIsUpIsIgnored",
                 M::Auto,
                 {{1.0, "show gameover"}, {2.0, "show rewarded"}},
                 9.0,
                 {"1.5 willpresent gameover", "4.0 willdismiss gameover", "4.0 dismissed gameover"}},
        Scenario{"BannerShowsWithoutEvents", M::Auto, {{1.0, "show home"}}, 5.0, {}},
        Scenario{"InteractiveInterstitialWaitsForTheCloseButton",
                 M::Interactive,
                 {{1.0, "show gameover"}, {9.0, "close"}},
                 10.0,
                 {"1.5 willpresent gameover", "9.5 willdismiss gameover", "9.5 dismissed gameover"}},
        Scenario{"InteractiveVideoRewardsAtItsEndAndIsDismissedWhenClosed",
                 M::Interactive,
                 {{1.0, "show rewarded"}, {8.0, "close"}},
                 10.0,
                 {"1.5 willpresent rewarded", "6.0 reward rewarded", "8.5 dismissed rewarded"}},
        Scenario{"ManualAnswersNothing",
                 M::Manual,
                 {{0.0, "cache home"}, {1.0, "show rewarded"}, {1.0, "show gameover"}},
                 10.0,
                 {}},
        Scenario{"OffFailsEveryRequest",
                 M::Off,
                 {{0.0, "cache home"}, {1.0, "show rewarded"}, {1.0, "show home"}},
                 3.0,
                 {"0.5 failed home", "1.5 failed rewarded", "1.5 failed home"}},
        Scenario{"VideoModeRefusesTheBannerAndTheInterstitial",
                 M::Video,
                 {{0.0, "cache home"}, {0.0, "cache gameover"}, {1.0, "show home"}, {1.0, "show gameover"}},
                 6.0,
                 {"0.5 failed home", "0.5 failed gameover", "1.5 failed home", "1.5 failed gameover"}},
        Scenario{"VideoModeStillPlaysTheRewardedVideo",
                 M::Video,
                 {{0.0, "cache rewarded"}, {4.0, "show rewarded"}, {11.0, "close"}},
                 12.0,
                 {"3.0 received rewarded", "4.5 willpresent rewarded", "9.0 reward rewarded",
                  "11.5 dismissed rewarded"}}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

TEST(SimulatedAdService, ListenerThatReRequestsOnEveryEventDoesNotLoop) {
    // the game's listener asks for "rewarded" after every event; a loaded ad answers nothing
    // new, and a shown one loads once more
    const Scenario s{"", M::Auto, {{0.0, "cache rewarded"}, {4.0, "show rewarded"}}, 30.0, {}};
    // The load asked for at 0.0 is there at 3.0. The video shown at 4.0 reports itself at 4.5, and
    // the request made in that callback starts a new load, done at 4.5 + 3 = 7.5. The video ends
    // at 4.0 + 5 = 9.0, when the requests find the ad loaded again. The run goes on to 30 s to
    // show that nothing follows.
    const std::vector<std::string> expected = {"3.0 received rewarded", "4.5 willpresent rewarded",
                                               "7.5 received rewarded", "9.0 reward rewarded",
                                               "9.0 dismissed rewarded"};
    EXPECT_EQ(run(s, true), expected);
}

TEST(SimulatedAdService, ScreenStateFollowsTheVideo) {
    SimulatedAdService ads(M::Interactive);
    // Fixes the service's clock at 0, so the video shown below starts there and the times in the
    // table are also its age.
    ads.pump(0.0);
    EXPECT_FALSE(ads.bannerVisible());
    ads.show("home");
    EXPECT_TRUE(ads.bannerVisible());
    ads.show("rewarded");
    // The screen state changes inside show(), without waiting for the pump that delivers the
    // willpresent event.
    EXPECT_EQ(ads.fullScreen(), SimulatedAdService::FullScreen::Video);
    EXPECT_EQ(ads.fullScreenPlacement(), "rewarded");
    // Seconds left are rounded up: at 0.25 there are 4.75 left, read as 5, and at 4.5 the last
    // half second reads as 1. Past the end the count stays at 0.
    const struct {
        double at;
        int left;
        bool finished;
    } kTimes[] = {{0.0, 5, false}, {0.25, 5, false}, {1.0, 4, false},
                  {4.5, 1, false}, {5.0, 0, true},   {7.0, 0, true}};
    for (const auto& t : kTimes) {
        ads.pump(t.at);
        EXPECT_EQ(ads.videoSecondsLeft(), t.left) << "at " << t.at;
        EXPECT_EQ(ads.videoFinished(), t.finished) << "at " << t.at;
    }
    // In interactive mode the finished video stays up until it is closed, and the banner shown
    // before it is still there afterwards.
    ads.closeFullScreen();
    EXPECT_EQ(ads.fullScreen(), SimulatedAdService::FullScreen::None);
    EXPECT_TRUE(ads.bannerVisible());
}

TEST(SimulatedAdService, RecordsCallsInTheRecordingFormat) {
    SimulatedAdService ads(M::Auto);
    EventLog log;
    ads.init();
    ads.setListener(&log);
    ads.cache("gameover");
    ads.show("rewarded");
    ads.closeFullScreen();
    // Five calls give four lines, as closeFullScreen() is not recorded. No pump is needed: a call
    // is written down when it is made.
    const std::vector<std::string> expected = {"init", "setListener", "cache gameover", "show rewarded"};
    EXPECT_EQ(ads.calls(), expected);
}

TEST(SimulatedAdService, InjectDeliversAtOnceAndRefusesUnknownEvents) {
    SimulatedAdService ads(M::Manual);
    EventLog log;
    EXPECT_TRUE(ads.inject("reward", "rewarded"));  // no listener: sent but lost
    ads.setListener(&log);
    EXPECT_TRUE(ads.inject("willdismiss", "gameover"));
    EXPECT_FALSE(ads.inject("explode", "home"));
    // The event arrives inside inject() with no pump, so the log's clock still reads 0.0; the
    // unknown event reached neither the listener nor events().
    EXPECT_EQ(log.lines, std::vector<std::string>{"0.0 willdismiss gameover"});
    const std::vector<std::string> sent = {"reward rewarded", "willdismiss gameover"};
    EXPECT_EQ(ads.events(), sent);
}

TEST(SimulatedAdService, InjectedDismissalTakesTheFullScreenAdOff) {
    SimulatedAdService ads(M::Interactive);
    ads.show("gameover");
    ads.pump(0.0);
    ASSERT_EQ(ads.fullScreen(), SimulatedAdService::FullScreen::Interstitial);
    // True means that the event name is known and was sent; the ad leaves the screen when the
    // placement matches too.
    EXPECT_TRUE(ads.inject("dismissed", "rewarded"));  // another placement: still on screen
    EXPECT_EQ(ads.fullScreen(), SimulatedAdService::FullScreen::Interstitial);
    EXPECT_TRUE(ads.inject("dismissed", "gameover"));
    EXPECT_EQ(ads.fullScreen(), SimulatedAdService::FullScreen::None);
    ads.show("gameover");
    EXPECT_EQ(ads.fullScreen(), SimulatedAdService::FullScreen::Interstitial) << "the next ad shows";
}

TEST(SimulatedAdService, ParsesModeNames) {
    SimulatedAdService::Mode m = M::Manual;
    // "off" has to stay last, because the check after the loop expects the mode that it left in
    // `m`.
    for (const char* name : {"auto", "interactive", "manual", "video", "off"}) {
        ASSERT_TRUE(SimulatedAdService::parseMode(name, m)) << name;
        EXPECT_STREQ(SimulatedAdService::modeName(m), name);
    }
    EXPECT_FALSE(SimulatedAdService::parseMode("Auto", m));
    EXPECT_EQ(m, M::Off);  // unchanged by a refused name
}

}  // namespace
