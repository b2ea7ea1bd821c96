/*
 * Opens the level-complete screen with a chosen level and score, advances simulated time, then
 * checks what was stored, shown, played and opened next. Most tests call complete() first, move
 * the clock with runTo() or frames(), and tap nodes by name. Sound checks share one log: a test
 * notes its length as a mark before the action, and effectsSince(mark) then yields only what that
 * action played. Ratings to be beaten must be stored before complete(), and taps on the buttons
 * need the clock past their pop-in.
 */
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ScreensFixture.hpp"
#include "engine/Engine.hpp"
#include "screens/LevelComplete.hpp"

using namespace engine;

namespace {

// One score on one level and the rating it must earn. For level 49 the three-star limit is 20·49 +
// 49 = 1029, so 1030 earns three stars and 1029 two; for level 47 the halving drops the remainder,
// 47/2 = 23, so 28 is the first score above 27.
struct RatingCase {
    int level;
    int score;
    int stars;
};

// Hand-computed from the rating table. Catch-count levels (4, 47): 3, 2, 1 stars above
// L/2 + 4, + 3, + 2; every other mode above 20·L + 49, + 39, + 29. Equal earns the lower one.
const RatingCase kRatings[] = {
    {4, 7, 3},     {4, 6, 2},     {4, 5, 1},     {4, 4, 0},      // catch count, L/2 = 2
    {47, 28, 3},   {47, 27, 2},   {47, 26, 1},   {47, 25, 0},    // catch count, L/2 = 23
    {0, 50, 3},    {0, 49, 2},    {0, 40, 2},    {0, 39, 1},     // plain
    {0, 30, 1},    {0, 29, 0},    {0, 0, 0},                     //
    {49, 1030, 3}, {49, 1029, 2}, {49, 1010, 1}, {49, 1009, 0},  // two-fish hook
    {15, 350, 3},  {15, 340, 2},  {15, 339, 1},  {15, 329, 0},   // net
};

class RatingTest : public ScreensFixture, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(RatingTest, StarsStoredShownAndCelebrated) {
    const RatingCase c = GetParam();
    // The mark comes before complete(), so sounds played while the screen opens are counted too.
    const std::size_t mark = host().audio().calls().size();
    complete(c.level, c.score);
    auto* screen = host().screenAs<LevelComplete>();
    ASSERT_NE(screen, nullptr);

    EXPECT_EQ(storedStars(c.level), c.stars);
    // An unearned star has no node at all, rather than a hidden one. With two stars, the nodes for
    // k = 0 and 1 exist and the one for k = 2 must not be found.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(host().find("earnedStars." + std::to_string(k)) != nullptr, k < c.stars);
    // Two and three stars share one picture; one star and no star each have their own.
    const char* verdict = c.stars >= 2 ? "congratulation.png" : c.stars == 1 ? "tex_1.png" : "tex_2.png";
    EXPECT_EQ(screen->verdict->getPictureFile(), verdict);
    // The Next button is dimmed to 100 below two stars, the same limit under which InertNextTest
    // expects it to ignore taps.
    EXPECT_EQ(screen->buttons[LevelComplete::kNext]->getOpacity(), c.stars >= 2 ? 255 : 100);
    // This must read 0 whatever the rating, so no count is left over for the next completion.
    EXPECT_EQ(totalStar, 0);

    // By 3.6 s the last star burst (2.2 s) and the cheer (2.0 s) are past, so the counts below are
    // final. One cheer is expected even without stars, while the burst sound plays once per star.
    runTo(3.6);
    const auto played = effectsSince(mark);
    EXPECT_EQ(countOf(played, "particle_SFX.mp3"), c.stars);
    EXPECT_EQ(countPrefix(played, "cheer"), 1);
    // The loop stops at the earned count because the check above expects no star nodes beyond it.
    for (int k = 0; k < c.stars; ++k) EXPECT_FLOAT_EQ(screen->earnedStars[k]->getScaleX(), 1.f);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, RatingTest, ::testing::ValuesIn(kRatings));

// A rating already saved, a new score on the same level, and the rating that must remain.
struct BestCase {
    int stored;
    int score;  // on level index 0: 30 gives 1 star, 40 gives 2, 50 gives 3
    int expected;
};

class BestRatingTest : public ScreensFixture, public ::testing::WithParamInterface<BestCase> {};

TEST_P(BestRatingTest, OnlyAnImprovementIsStored) {
    const BestCase c = GetParam();
    // The old rating has to be in place before complete() runs, since that is where the new score
    // is weighed against it.
    storeStars(0, c.stored);
    complete(0, c.score);
    EXPECT_EQ(storedStars(0), c.expected);
}

// A stored 3 survives replays worth one star (score 30) and none (score 0), an equal 2 stays 2,
// and 1 rises to 3 with a score of 50.
INSTANTIATE_TEST_SUITE_P(Replays, BestRatingTest,
                         ::testing::Values(BestCase{3, 30, 3}, BestCase{3, 0, 3}, BestCase{2, 40, 2},
                                           BestCase{1, 50, 3}, BestCase{0, 40, 2}));

// One press on a finished level: the button value also forms the node name, so 0 taps "buttons.0".
// levelAfter is the level index expected in whichLevel once the next screen is up.
struct ButtonCase {
    int level;
    int score;
    int button;
    const char* screen;
    int levelAfter;
};

// GoogleTest would otherwise print the case's raw bytes, padding included.
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << "level " << c.level << ", score " << c.score << ", button " << c.button;
}

class ButtonTest : public ScreensFixture, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTest, LeadsToItsScreen) {
    const ButtonCase c = GetParam();
    complete(c.level, c.score);
    // The buttons ignore touches until they have popped in, so the tap waits until well after
    // that.
    runTo(3.6);
    const std::size_t mark = host().audio().calls().size();
    tapNode("buttons." + std::to_string(c.button));
    // The click is logged during the tap itself, while the change of screen needs the frame that
    // follows.
    EXPECT_EQ(effectsSince(mark), std::vector<std::string>{"Button Tap.wav"});
    host().frames(1);
    EXPECT_EQ(host().screenName(), c.screen);
    EXPECT_EQ(whichLevel, c.levelAfter);
}

// Replay keeps level 4 and Next moves to 5. After index 49 there is no further level, so Next goes
// to the level selection and whichLevel returns to 0.
INSTANTIATE_TEST_SUITE_P(HomeReplayNext, ButtonTest,
                         ::testing::Values(ButtonCase{4, 7, LevelComplete::kHome, "LevelScene", 4},
                                           ButtonCase{4, 7, LevelComplete::kReplay, "PlayArea", 4},
                                           ButtonCase{4, 7, LevelComplete::kNext, "PlayArea", 5},
                                           ButtonCase{49, 1030, LevelComplete::kNext, "LevelScene", 0}));

class InertNextTest : public ScreensFixture, public ::testing::WithParamInterface<int> {};

// The tap comes after the pop-in, so only the rating can be what blocks it. Screen, sound, button
// animation and whichLevel are each checked, because a half-handled press could still click or
// bounce without leaving the screen.
TEST_P(InertNextTest, FewerThanTwoStarsKeepNextInert) {
    complete(0, GetParam());
    runTo(3.6);
    const std::size_t mark = host().audio().calls().size();
    tapNode("buttons.2");
    host().frames(2);
    EXPECT_EQ(host().screenName(), "LevelComplete");
    EXPECT_TRUE(effectsSince(mark).empty());
    EXPECT_EQ(node("buttons.2")->getNumberOfRunningActions(), 0);
    EXPECT_EQ(whichLevel, 0);
}

// 29 earns no star, 39 earns one
INSTANTIATE_TEST_SUITE_P(ZeroAndOneStar, InertNextTest, ::testing::Values(29, 39));

// A moment for tapping the home button and whether that tap must take effect.
struct PopInCase {
    double tapAt;
    bool acts;
};

// GoogleTest would otherwise print the case's raw bytes, padding included.
void PrintTo(const PopInCase& c, std::ostream* os) {
    *os << "tap at " << c.tapAt << (c.acts ? ", acts" : ", ignored");
}

class PopInTest : public ScreensFixture, public ::testing::WithParamInterface<PopInCase> {};

// the home button pops in from 2.8 s to 2.9 s
TEST_P(PopInTest, HomeTakesTouchesOnlyAfterItsPopIn) {
    // The score of 50 gives three stars. The tap at 2.85 s falls in the middle of the pop-in and
    // must still be ignored; the one at 2.95 s comes just after it and must work.
    const PopInCase c = GetParam();
    complete(0, 50);
    runTo(c.tapAt);
    tapNode("buttons.0");
    host().frames(1);
    EXPECT_EQ(host().screenName(), c.acts ? "LevelScene" : "LevelComplete");
}

INSTANTIATE_TEST_SUITE_P(Times, PopInTest,
                         ::testing::Values(PopInCase{0.5, false}, PopInCase{2.5, false},
                                           PopInCase{2.85, false}, PopInCase{2.95, true}));

class LevelCompleteTest : public ScreensFixture {};

// At 60 frames a second, frames 90 to 140 span about 1.5 to 2.3 s. The bursts fall near frames 96,
// 114 and 132 and the cheer near 120, so the key is pressed before, on and after each of them.
TEST_F(LevelCompleteTest, BackKeyCancelsPendingSoundsInAnyFrame) {
    // three stars: bursts due at 1.6, 1.9 and 2.2 s, the cheer at 2.0 s; press back in every
    // frame around them, the due frames included
    for (int frame = 90; frame <= 140; ++frame) {
        SCOPED_TRACE("back key in frame " + std::to_string(frame));
        // The old host is destroyed before the new one is built; assigning directly would let both
        // exist for a moment. A new host also gives every round an empty sound log.
        m_host.reset();
        m_host = std::make_unique<GameHost>();
        complete(0, 50);
        host().frames(frame - 1);
        host().back();
        host().frames(3);
        EXPECT_EQ(host().screenName(), "LevelScene");
        const auto& calls = host().audio().calls();
        // The stop call splits the log: sounds before it may have played, but none may follow it.
        // It has to be found first, since its position serves as the mark.
        const auto stop = std::find(calls.begin(), calls.end(), "stopAllEffects");
        ASSERT_NE(stop, calls.end());
        const auto after = effectsSince(static_cast<std::size_t>(stop - calls.begin()));
        EXPECT_EQ(countOf(after, "particle_SFX.mp3"), 0);
        EXPECT_EQ(countPrefix(after, "cheer"), 0);
    }
}

TEST_F(LevelCompleteTest, CheerNumbersStayWithinOneToFifteen) {
    // Slots 1 to 15 match the cheer numbers directly, and slot 0 stays unused.
    std::vector<int> seen(16, 0);
    for (int round = 0; round < 60; ++round) {
        const std::size_t mark = host().audio().calls().size();
        complete(0, 0);
        // The cheer is due at 2.0 s, so 2.1 s is just enough to hear it in each round.
        runTo(2.1);
        for (const auto& file : effectsSince(mark)) {
            if (file.rfind("cheer", 0) != 0) continue;
            // std::stoi stops at the dot, so "7.mp3" gives 7. Rebuilding the whole name below also
            // rejects forms such as "cheer07.mp3", which would parse to the same number.
            const int n = std::stoi(file.substr(5));
            ASSERT_GE(n, 1);
            ASSERT_LE(n, 15);
            EXPECT_EQ(file, "cheer" + std::to_string(n) + ".mp3");
            ++seen[n];
        }
    }
    int distinct = 0;
    for (int n = 1; n <= 15; ++n) distinct += seen[n] > 0;
    // Sixty even draws from fifteen numbers would show nearly all of them, so asking for eight
    // leaves room for chance yet still catches a choice stuck on a few.
    EXPECT_GE(distinct, 8);
}

}  // namespace

namespace {

// The build's assets seen through links, with one of them replaced by a folder.
class AssetFolderWithAHole {
public:
    // mkdtemp creates the folder and writes its real name over the X's in the string. Links avoid
    // copying the assets, and the entry named by hole is skipped so that a folder can take its
    // name afterwards.
    AssetFolderWithAHole(const std::string& from, const std::string& hole) {
        std::string pattern = (std::filesystem::temp_directory_path() / "bw-assets-XXXXXX").string();
        if (mkdtemp(pattern.data())) m_path = pattern;
        for (const auto& entry : std::filesystem::directory_iterator(from)) {
            const std::string name = entry.path().filename().string();
            if (name != hole) std::filesystem::create_symlink(entry.path(), m_path + "/" + name);
        }
        std::filesystem::create_directory(m_path + "/" + hole);
    }
    // Removing the tree deletes the links, not the files they point to. The error code keeps a
    // failed removal from throwing out of the destructor.
    ~AssetFolderWithAHole() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

}  // namespace

TEST_F(LevelCompleteTest, AFolderInPlaceOfTheStarBurstLeavesTheScreenWorking) {
    // The asset path is read from the running host, so this must come before the reset.
    AssetFolderWithAHole assets(host().assetFolder(), "white_star.plist");
    m_host.reset();
    GameHostOptions options;
    options.assets = assets.path();
    ::testing::internal::CaptureStderr();
    // The error stream is already being captured here, so a complaint made during start-up would
    // be caught as well.
    m_host = std::make_unique<GameHost>(options);
    complete(0, 50);
    runTo(3.0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("white_star.plist is a folder, not a file"), std::string::npos) << said;
    // the bursts went off and showed nothing; the rest of the screen works
    EXPECT_EQ(countOf(effectsSince(0), "particle_SFX.mp3"), 3);
    // The burst nodes must still exist, only without particles; the cast returns null if a node is
    // of another type.
    for (int k = 0; k < 3; ++k) {
        auto* burst = dynamic_cast<ParticleSystem*>(node("starBursts." + std::to_string(k)));
        ASSERT_NE(burst, nullptr);
        EXPECT_TRUE(burst->getParticles().empty());
    }
    host().back();
    host().frames(2);
    EXPECT_EQ(host().screenName(), "LevelScene");
}
