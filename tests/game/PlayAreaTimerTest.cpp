// The countdown and the end of a level, through the real one-second schedule.
#include <limits>
#include <string>

#include "ads/ObjClass.hpp"
#include "tests/game/PlayAreaFixture.hpp"

using namespace engine;

namespace {

constexpr int kPlain = 5;  // target 150, 80 s

class LevelTimer : public PlayAreaFixture {
protected:
    void openQuiet(int level) {
        open(level);
        freezeAll();  // no catch changes the score behind the test's back
    }
    /// Runs frames until the countdown ticks down; returns the frames run.
    int untilTick() {
        const int before = area->timeLeft;
        return framesUntil([&] { return area->timeLeft != before; }, 2 * kFps);
    }
    bool inputOn() const { return Director::getInstance()->getEventDispatcher().isEnabled(); }
    bool ended() const { return !inputOn(); }
};

TEST_F(LevelTimer, CountsDownOnceASecond) {
    openQuiet(kPlain);
    EXPECT_EQ(area->timerLabel->getString(), "80");
    EXPECT_NEAR(untilTick(), kFps, 1);
    EXPECT_EQ(area->timeLeft, 79);
    EXPECT_EQ(area->timerLabel->getString(), "79");
    EXPECT_NEAR(untilTick(), kFps, 1);
    EXPECT_EQ(area->timerLabel->getString(), "78");
}

TEST_F(LevelTimer, EndsAtTheTickAfterTheTargetAndHandsOverTheLaterScore) {
    openQuiet(kPlain);
    host().settings().setInt("globleScore", 40);
    ASSERT_GT(untilTick(), 0);
    area->score = 150;  // exactly the target
    const int frames = framesUntil([&] { return ended(); }, 2 * kFps);
    EXPECT_NEAR(frames, kFps, 1) << "noticed at the next tick";
    EXPECT_EQ(area->timeLeft, 79) << "the ending tick does not count down";
    EXPECT_EQ(area->timerLabel->getString(), "79");
    EXPECT_FALSE(area->isScheduled("Timer"));
    EXPECT_EQ(whichLevel, kPlain);

    // the frame update still runs for two seconds: a late catch still counts
    area->score = 170;
    const int later = framesUntil([&] { return Director::getInstance()->isInTransition(); }, 3 * kFps);
    EXPECT_NEAR(later, 2 * kFps, 2);
    EXPECT_EQ(SCORE, 170);
    EXPECT_EQ(host().settings().getInt("globleScore"), 210);
    auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.f);
    host().wait(1.05);
    EXPECT_EQ(host().screenName(), "LevelComplete");
    EXPECT_EQ(host().settings().getInt("globleScore"), 210) << "added once";
}

TEST_F(LevelTimer, PenaltyBelowTheTargetBeforeTheTickKeepsPlaying) {
    openQuiet(kPlain);
    ASSERT_GT(untilTick(), 0);
    area->score = 150;
    host().wait(0.5);
    area->score = 135;
    ASSERT_GT(untilTick(), 0);
    EXPECT_EQ(area->timeLeft, 78);
    EXPECT_TRUE(inputOn());
}

TEST_F(LevelTimer, TimeOutComesOneTickAfterTheLabelShowsZero) {
    openQuiet(kPlain);
    ASSERT_GT(untilTick(), 0);
    area->timeLeft = 1;
    ASSERT_GT(untilTick(), 0);
    EXPECT_EQ(area->timerLabel->getString(), "0");
    EXPECT_TRUE(inputOn());
    host().wait(0.95);
    EXPECT_TRUE(inputOn()) << "0 shows for a whole second";
    ASSERT_GT(framesUntil([&] { return ended(); }, kFps), 0);
    EXPECT_EQ(area->timeLeft, 0);
    host().wait(2.05);
    EXPECT_EQ(SCORE, 0);
}

TEST_F(LevelTimer, NoInputAfterTheEnd) {
    openQuiet(kPlain);
    ASSERT_GT(untilTick(), 0);
    area->timeLeft = 0;
    ASSERT_GT(framesUntil([&] { return ended(); }, 2 * kFps), 0);
    tapNode(area->backButton);
    EXPECT_FALSE(Director::getInstance()->isPaused());
    EXPECT_EQ(area->popupMenu, nullptr);
    tapAt({600.f, 200.f});
    EXPECT_TRUE(rodsIdle());
    host().back();
    host().frames(1);
    EXPECT_EQ(host().screenName(), "PlayArea");
}

// A video asked for just before the end answers in the two seconds after it: neither a reward
// nor a closed video may stop the hand-over or start the countdown again.
struct LateVideoCase {
    const char* name;
    bool rewarded;
};

// GoogleTest would otherwise print the case's raw bytes, padding included.
void PrintTo(const LateVideoCase& c, std::ostream* os) {
    *os << c.name;
}

class LateVideo : public LevelTimer, public ::testing::WithParamInterface<LateVideoCase> {};

TEST_P(LateVideo, LevelCompleteStillFollows) {
    host();
    ObjClass::ShowBannerAds();  // the ad listener, as the main screen registers it
    openQuiet(kPlain);
    tapNode(area->videoButton);
    ASSERT_TRUE(area->isScheduled("funBombGet"));
    area->timeLeft = 0;
    ASSERT_GT(framesUntil([&] { return ended(); }, 2 * kFps), 0);

    AdListener* ads = host().ads().listener();
    ASSERT_NE(ads, nullptr);
    host().wait(0.5);
    ads->onAdWillPresent("rewarded");
    if (GetParam().rewarded) ads->onRewarded("rewarded", "bombs", 2.0);
    ads->onAdDismissed("rewarded");
    host().frames(1);
    EXPECT_FALSE(Director::getInstance()->isPaused());
    EXPECT_FALSE(area->isScheduled("Timer"));
    host().wait(2.6);
    EXPECT_EQ(host().screenName(), "LevelComplete");
}

INSTANTIATE_TEST_SUITE_P(Answers, LateVideo,
                         ::testing::Values(LateVideoCase{"Rewarded", true}, LateVideoCase{"Closed", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the level hands on: the score, or in catch-count levels the targets landed plus three.
// The stored total is held at the int limits: a stored value may come from a damaged file.
struct ResultCase {
    const char* name;
    int level;
    int stored;
    int score;
    int targetsLeft;  // catch-count levels
    int result;
    int total;
};

constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

class LevelResult : public LevelTimer, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(LevelResult, AddsTheResultToTheTotal) {
    const ResultCase& c = GetParam();
    openQuiet(c.level);
    host().settings().setInt("globleScore", c.stored);
    ASSERT_GT(untilTick(), 0);
    area->score = c.score;
    if (viewType == 1) area->targetsLeft = c.targetsLeft;
    area->timeLeft = 0;
    ASSERT_GT(framesUntil([&] { return Director::getInstance()->isInTransition(); }, 4 * kFps), 0);
    EXPECT_EQ(SCORE, c.result);
    EXPECT_EQ(host().settings().getInt("globleScore"), c.total);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelResult,
    ::testing::Values(ResultCase{"NegativeScoreLowersTheTotal", kPlain, 100, -30, 0, -30, 70},
                      ResultCase{"PlainScore", kPlain, 0, 40, 0, 40, 40},
                      ResultCase{"NetLevel", 16, 7, 385, 0, 385, 392},
                      ResultCase{"CatchCountTwoLeft", 4, 10, 999, 2, 8, 18},
                      ResultCase{"CatchCountAllLanded", 47, 0, 0, 0, 31, 31},
                      ResultCase{"JustBelowTheTopReachesIt", kPlain, kIntMax - 40, 40, 0, 40, kIntMax},
                      ResultCase{"NearTheTopHoldsThere", kPlain, kIntMax - 10, 40, 0, 40, kIntMax},
                      ResultCase{"AtTheTopStaysThere", 16, kIntMax, 385, 0, 385, kIntMax},
                      ResultCase{"NearTheBottomHoldsThere", kPlain, kIntMin + 10, -30, 0, -30, kIntMin},
                      ResultCase{"AtTheBottomComesBackUp", kPlain, kIntMin, 40, 0, 40, kIntMin + 40}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
