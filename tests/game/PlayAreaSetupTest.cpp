// What a level is built with: its rules, the power-up bar, the fish's start places and swims.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "play/LevelRules.hpp"
#include "tests/game/PlayAreaFixture.hpp"

using namespace engine;

namespace {

// Scenery and play mode of each level index, row by row as the level grid gives them.
constexpr int kSetting[50] = {
    1, 2, 3, 5, 1, 2, 3, 4, 5, 1,  //
    2, 3, 4, 5, 1, 2, 3, 4, 5, 1,  //
    2, 3, 4, 5, 1, 2, 3, 4, 5, 1,  //
    2, 3, 4, 5, 1, 2, 3, 4, 5, 1,  //
    2, 3, 4, 5, 1, 2, 3, 4, 5, 4,
};
// In what the tests below check, mode 2 builds a level without a rod, mode 1 shows a target count
// in place of the score plates, and mode 0 differs from -1 only in the hook's picture and anchor.
constexpr int kMode[50] = {
    -1, -1, -1, -1, 1, -1, 1, 0, 0, 0,  //
    0,  0,  1,  0,  1, 2,  2, 2, 2, 0,  //
    1,  2,  0,  1,  2, 0,  1, 2, 0, 1,  //
    2,  0,  1,  2,  0, 1,  2, 0, 1, 2,  //
    0,  1,  2,  0,  1, 2,  0, 1, 2, 0,
};
// Indexed by L / 10, so levels 0 to 9 get 80 seconds and levels 40 to 49 get 160.
constexpr int kTimePerDecade[5] = {80, 100, 120, 140, 160};

class LevelRules : public PlayAreaFixture, public ::testing::WithParamInterface<int> {};

// The expected values come from the tables and formulas here, then are held against both the bare
// rule from levelRule and the opened level. A failure in the first group points at the rule, one
// only in the second at how the level is built from it.
TEST_P(LevelRules, LevelIsBuiltByItsRow) {
    const int L = GetParam();
    const int mode = kMode[L];
    const int setting = kSetting[L];
    const int time = kTimePerDecade[L / 10];
    // Level 0 needs 50 points, level 5 needs 150 and level 49 needs 1030.
    const int target = L * 20 + 50;
    const bool net = mode == 2;
    // The rod, hook and rope places change after level 10, while the time changes at level 10:
    // that level already has 100 seconds but still the first rod. The name is null in net levels,
    // where it is never compared.
    const char* rodPicture = net ? nullptr : (L <= 10 ? "rod_1.png" : "rod_2.png");
    const char* hookPicture = mode == 0 ? "rod_2_huk.png" : "rod_1_huk.png";
    const Vec2 hookAnchor = mode == 0 ? Vec2{0.5f, 1.f} : Vec2{0.15f, 1.f};
    const Vec2 rodHookAt = L <= 10 ? Vec2{-66.f, 148.f} : Vec2{-55.f, 210.f};
    const Vec2 hookHome = L <= 10 ? Vec2{310.f, 605.f} : Vec2{323.f, 668.f};
    const Vec2 ropeTop = L <= 10 ? Vec2{310.f, 608.f} : Vec2{322.f, 667.f};

    const LevelRule rule = levelRule(L);
    EXPECT_EQ(rule.viewType, mode);
    EXPECT_EQ(rule.setting, setting);
    EXPECT_EQ(rule.timeLimit, time);
    EXPECT_EQ(rule.scoreTarget, target);

    open(L);
    EXPECT_EQ(viewType, mode);
    EXPECT_EQ(area->setting, setting);
    EXPECT_EQ(area->background->getPictureFile(), fmt("bg_%d.png", setting));
    // Settings 1 to 3 share one wave picture; setting 4 uses bg_4_wave.png and setting 5 uses
    // bg_5_wave.png.
    EXPECT_EQ(area->wave->getPictureFile(), setting > 3 ? fmt("bg_%d_wave.png", setting) : "wave_1.png");
    EXPECT_EQ(area->timeLeft, time);
    EXPECT_EQ(area->timerLabel->getString(), std::to_string(time));
    EXPECT_EQ(area->scoreLabel->getString(), fmt("0/%d", target));
    EXPECT_EQ(area->savedLevel, L);
    EXPECT_EQ(storedBool(fmt("globleFlgBomb_%d", L)), L >= 1) << "level 0 never marks itself opened";

    if (mode == 1) {
        // The division drops the half, so levels 4 and 5 would share a count: level 4 asks for 7
        // targets and level 47 for 28.
        EXPECT_EQ(area->targetsLeft, L / 2 + 5);
        EXPECT_EQ(area->targetLabel->getString(), std::to_string(L / 2 + 5));
        // The expected picture is read from the level's own targetOrder, so this pins the link
        // between the icon and the first entry, not which fish that is.
        EXPECT_EQ(area->targetIcon->getPictureFile(), fmt("fish_%d.png", area->targetOrder[0]));
        // no score plates, bomb or video offer on screen
        for (const Node* n :
             {static_cast<const Node*>(area->bombLabel), static_cast<const Node*>(area->bombButton()),
              static_cast<const Node*>(area->hudButtons[5]), static_cast<const Node*>(area->hudButtons[6]),
              static_cast<const Node*>(area->scoreLabel), static_cast<const Node*>(area->totalScoreLabel),
              static_cast<const Node*>(area->videoButton)}) {
            EXPECT_EQ(n->getPosition(), kParked) << n->getName();
        }
    } else {
        EXPECT_EQ(area->targetsLeft, 0);
        // The target label exists only in mode 1, so code that touches it has to know the mode
        // first.
        EXPECT_EQ(area->targetLabel, nullptr);
        EXPECT_EQ(area->scoreLabel->getPosition(), (Vec2{920.f, 728.f}));
        EXPECT_EQ(area->videoButton->getPosition(), (Vec2{45.f, 495.f}));
    }

    if (net) {
        // A net level has no rod object, yet both hooks and the rope still exist. The hooks are
        // parked, while the rope lies at the origin and stays hidden.
        EXPECT_EQ(area->rod, nullptr);
        EXPECT_EQ(area->rodHook->getPosition(), kParked);
        EXPECT_EQ(area->flyingHook->getPosition(), kParked);
        EXPECT_EQ(area->rope->getPosition(), (Vec2{0.f, 0.f}));
        EXPECT_FALSE(area->rodHook->isVisible());
    } else {
        // This has to stop the test on failure, because the next lines read through the rod
        // pointer.
        ASSERT_NE(area->rod, nullptr);
        EXPECT_EQ(area->rod->getPictureFile(), rodPicture);
        EXPECT_EQ(area->rod->getParent(), area->boat);
        EXPECT_EQ(area->rodHook->getPosition(), rodHookAt);
        EXPECT_EQ(area->flyingHook->getPosition(), hookHome);
        EXPECT_EQ(area->rope->getPosition(), ropeTop);
    }
    EXPECT_EQ(area->rodHook->getPictureFile(), net ? "rod_1_huk.png" : hookPicture);
    EXPECT_EQ(area->flyingHook->getPictureFile(), net ? "rod_1_huk.png" : hookPicture);
    // In net levels the flying hook's anchor is left open; only the rod hook's anchor is pinned
    // there.
    if (!net) {
        EXPECT_EQ(area->flyingHook->getAnchorPoint(), hookAnchor);
    }
    EXPECT_EQ(area->rodHook->getAnchorPoint(), net ? Vec2(0.15f, 1.f) : hookAnchor);
    EXPECT_FALSE(area->flyingHook->isVisible());
    EXPECT_FALSE(area->rope->isVisible());
}

// The end of the range is exclusive, so the last level is 49. A wider range needs longer tables,
// since L indexes them directly and L / 10 must stay below 5.
INSTANTIATE_TEST_SUITE_P(AllLevels, LevelRules, ::testing::Range(0, 50));

// The power-up bar: which buttons and locks lie on the bar, and the dimmed buttons.
struct BarCase {
    int level;
    bool netLevelReached;
    std::vector<int> buttons;  // hudButtons on the bar (8 is the first button)
    // Lock i covers button i at the same place, so a locked button is listed in both vectors.
    std::vector<int> locks;
    std::vector<int> dimmed;  // buttons at opacity 100
};

// GoogleTest would otherwise print the case's raw bytes, padding included.
void PrintTo(const BarCase& c, std::ostream* os) {
    *os << "level " << c.level << (c.netLevelReached ? ", net level reached" : "");
}

class PowerUpBar : public PlayAreaFixture, public ::testing::WithParamInterface<BarCase> {};

TEST_P(PowerUpBar, ShowsTheButtonsOfTheLevel) {
    const BarCase& c = GetParam();
    // Level 15 is the first net level in kMode, and this is the key that opening it sets. It is
    // written before open so that the bar is laid out with it, and also when false, so each case
    // states its own value.
    host().settings().setBool("globleFlgBomb_15", c.netLevelReached);
    open(c.level);
    // Indexed by button number. The zeros for 4 to 7 are fillers, as the loop skips those buttons;
    // button 8 stands leftmost at 200 and the others follow 90 apart.
    constexpr float kX[9] = {290.f, 380.f, 470.f, 560.f, 0.f, 0.f, 0.f, 0.f, 200.f};
    // Buttons a case does not list must be parked, so one too many on the bar fails as well as one
    // missing. Opacity is checked only for those on the bar.
    for (int b : {0, 1, 2, 3, 8}) {
        const bool onBar = std::count(c.buttons.begin(), c.buttons.end(), b) > 0;
        EXPECT_EQ(area->hudButtons[b]->getPosition(), onBar ? Vec2(kX[b], 723.f) : kParked) << "button " << b;
        const bool dim = std::count(c.dimmed.begin(), c.dimmed.end(), b) > 0;
        if (onBar) {
            EXPECT_EQ(area->hudButtons[b]->getOpacity(), dim ? 100 : 255) << "button " << b;
        }
    }
    for (int i = 0; i < 4; ++i) {
        const bool shown = std::count(c.locks.begin(), c.locks.end(), i) > 0;
        EXPECT_EQ(area->lockButtons[i]->getPosition(), shown ? Vec2(kX[i], 723.f) : kParked) << "lock " << i;
    }
}

// With the flag unset, level 3 shows all five buttons, locks 1 to 3 and dims button 8; with it
// set, the same level shows button 0 alone. The cases from level 16 on have a short bar without
// locks even though the flag is unset.
INSTANTIATE_TEST_SUITE_P(Levels, PowerUpBar,
                         ::testing::Values(BarCase{1, false, {8, 0, 1, 2, 3}, {0, 1, 2, 3}, {}},
                                           BarCase{3, false, {8, 0, 1, 2, 3}, {1, 2, 3}, {8}},
                                           BarCase{3, true, {0}, {}, {}},
                                           BarCase{8, false, {8, 0, 1, 2, 3}, {2, 3}, {8}},
                                           BarCase{12, false, {8, 0, 1, 2, 3}, {3}, {8, 0, 1}},
                                           BarCase{13, false, {8, 0, 1, 2, 3}, {3}, {8, 0}},
                                           BarCase{1, true, {8}, {}, {}}, BarCase{16, false, {3}, {}, {}},
                                           BarCase{20, false, {2}, {}, {}},
                                           BarCase{22, false, {1, 2}, {}, {}}));

// The 28 start points: lanes 0 to 19, then the left and then the right re-entry points.
constexpr Vec2 kStart[28] = {
    {203.96f, 221.63f}, {220.49f, 339.01f}, {380.68f, 289.56f}, {611.87f, 393.48f}, {902.4f, 297.02f},
    {701.69f, 242.06f}, {916.35f, 300.f},   {80.74f, 395.92f},  {1200.f, 221.63f},  {1200.f, 339.01f},
    {-200.f, 289.56f},  {-200.f, 250.f},    {892.03f, 214.17f}, {694.23f, 149.81f}, {417.64f, 181.75f},
    {381.65f, 350.f},   {86.25f, 291.99f},  {537.94f, 291.02f}, {0.f, 0.f},         {-250.f, 291.99f},
    {-200.f, 300.f},    {-200.f, 240.f},    {-200.f, 180.f},    {-200.f, 120.f},    {1224.f, 330.f},
    {1224.f, 270.f},    {1224.f, 210.f},    {1224.f, 150.f},
};

class StartPlaces : public PlayAreaFixture {};

TEST_F(StartPlaces, LanesArePermutationsAndFishStartOnTheirEntries) {
    // the named corners of the table must all turn up over the seeds
    std::set<int> smallValues, bigValues;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        GameHostOptions options;
        options.seed = seed;
        launch(options);
        open(5);
        std::array<int, 20> sorted = area->laneOrder;
        std::sort(sorted.begin(), sorted.end());
        // Sorting a permutation of 0 to 19 must give each index its own value, which rules out
        // repeats and gaps. The assertion also keeps the lookups in kStart below within its 28
        // entries.
        for (int v = 0; v < 20; ++v) ASSERT_EQ(sorted[v], v) << "seed " << seed;

        for (int i = 0; i < 8; ++i) {
            const int v = area->laneOrder[i];
            smallValues.insert(v);
            EXPECT_EQ(area->smallFish[i]->getPosition(), kStart[v]) << "seed " << seed << " fish " << i;
        }
        // Big fish reuse the lane values of the first six small fish but look them up 8 entries
        // further on. Lane 3 puts a small fish on entry 3 and a big one on entry 11; lane 19
        // reaches entry 27, the last.
        for (int j = 0; j < 6; ++j) {
            const int v = area->laneOrder[j];
            bigValues.insert(v);
            EXPECT_EQ(area->bigFish[j]->getPosition(), kStart[8 + v]) << "seed " << seed << " big fish " << j;
        }
    }
    // These check the coverage of the 24 seeds, not the placing. Another seed range or a different
    // order of random draws can fail them while every fish is placed correctly.
    EXPECT_TRUE(smallValues.count(18)) << "a small fish on lane 18 starts at (0, 0)";
    EXPECT_TRUE(bigValues.count(10)) << "a big fish on lane 10 starts at (0, 0)";
    for (int v = 12; v <= 19; ++v)
        EXPECT_TRUE(bigValues.count(v)) << "big fish on a re-entry point, lane " << v;
}

// Both launches use the same default options. Waiting 3 seconds before reading the bubbles extends
// the comparison beyond the lane order to what happens while the level runs.
TEST_F(StartPlaces, SameSeedSameLevel) {
    std::array<int, 20> first{};
    std::vector<Vec2> firstBubbles;
    for (int run = 0; run < 2; ++run) {
        launch({});
        open(9);
        host().wait(3.0);
        if (run == 0) {
            first = area->laneOrder;
            // The positions are kept by value because the second launch opens a new level with its
            // own sprites.
            for (Sprite* b : area->bubbles) firstBubbles.push_back(b->getPosition());
        } else {
            EXPECT_EQ(area->laneOrder, first);
            for (int i = 0; i < 20; ++i) EXPECT_EQ(area->bubbles[i]->getPosition(), firstBubbles[i]) << i;
        }
    }
}

// To-and-fro swims: each object keeps its two end points and two leg times for the level.
struct SwimCase {
    const char* name;
    int kind;  // 0 small fish, 1 big fish, 2 junk
    // Its parity decides which side the object swims to first.
    int index;
    int shortest, longest;  // leg times, whole seconds
};

class Swims : public PlayAreaFixture, public ::testing::WithParamInterface<SwimCase> {};

TEST_P(Swims, ToAndFroWithTheSameLegsEveryRound) {
    const SwimCase& c = GetParam();
    open(5);
    area->timeLeft = 1000000;  // longer than the level's own countdown
    Sprite* s = c.kind == 0   ? area->smallFish[c.index]
                : c.kind == 1 ? area->bigFish[c.index]
                              : area->junk[c.index];
    const bool even = c.index % 2 == 0;

    // every change of the flip, with its time and place
    struct Turn {
        int frame;
        Vec2 at;
        bool flipped;
    };
    std::vector<Turn> turns;
    bool flipped = s->isFlippedX();
    EXPECT_FALSE(flipped);
    // Room for four of the longest legs plus 2 seconds: 82 seconds for the fish and 202 for the
    // junk. Both exceed the 80 seconds of level 5, so the countdown would end the level too early
    // if it were not raised.
    const int limit = (2 * 2 * c.longest + 2) * kFps;
    // Five turns are enough for an odd object, whose first flip is its departure. An even one may
    // reach the frame limit with four, which is all it needs.
    for (int n = 1; n <= limit && turns.size() < 5; ++n) {
        host().frames(1);
        if (s->isFlippedX() != flipped) {
            flipped = s->isFlippedX();
            turns.push_back({n, s->getPosition(), flipped});
        }
    }
    // odd objects flip as they set off; even ones when they reach the left side
    std::vector<Turn> arrivals = turns;
    if (!even) {
        ASSERT_FALSE(turns.empty());
        EXPECT_EQ(turns[0].frame, 1);
        EXPECT_TRUE(turns[0].flipped);
        arrivals.erase(arrivals.begin());
    }
    ASSERT_GE(arrivals.size(), 4u);

    // Gives the index of the re-entry point within 3 units on the asked side, or -1. The slack is
    // there because the position is read after a whole frame, not at the exact moment of the turn.
    auto nearSpawn = [&](Vec2 p, bool right) {
        const auto& side = right ? area->rightSpawns : area->leftSpawns;
        for (int k = 0; k < 4; ++k) {
            if (p.distance(side[k]) < 3.f) return k;
        }
        return -1;
    };
    // The first leg is timed from the opening of the level. With legs of 17 and 19 seconds the
    // arrivals fall at 17, 36, 53 and 72 seconds.
    int previous = 0;
    std::vector<int> legs, points;
    for (int a = 0; a < 4; ++a) {
        // even: left first, then right; odd: right first, then left
        const bool right = even ? a % 2 == 1 : a % 2 == 0;
        const int k = nearSpawn(arrivals[a].at, right);
        EXPECT_GE(k, 0) << "arrival " << a << " not at a " << (right ? "right" : "left") << " re-entry point";
        points.push_back(k);
        const float seconds = static_cast<float>(arrivals[a].frame - previous) / kFps;
        previous = arrivals[a].frame;
        const int whole = static_cast<int>(std::lround(seconds));
        // Both ends of a leg are seen only at frame boundaries, so the measured time may be about
        // a frame off.
        EXPECT_NEAR(seconds, whole, 1.5f / kFps) << "legs last whole seconds";
        EXPECT_GE(whole, c.shortest);
        EXPECT_LE(whole, c.longest);
        legs.push_back(whole);
    }
    EXPECT_EQ(legs[2], legs[0]) << "the first leg keeps its time";
    EXPECT_EQ(legs[3], legs[1]) << "the second leg keeps its time";
    EXPECT_EQ(points[2], points[0]);
    EXPECT_EQ(points[3], points[1]);
}

INSTANTIATE_TEST_SUITE_P(Objects, Swims,
                         ::testing::Values(SwimCase{"SmallFish0", 0, 0, 15, 20},
                                           SwimCase{"SmallFish5", 0, 5, 15, 20},
                                           SwimCase{"BigFish1", 1, 1, 15, 20},
                                           SwimCase{"Junk2", 2, 2, 30, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

// This test shares the fixture but runs once without a parameter, so GetParam must not be called
// in it.
TEST_F(Swims, CrossingBigFishNeverTurnAndKeepTheirLegs) {
    open(5);
    area->timeLeft = 1000000;  // longer than the level's own countdown
    // big fish 2 to 5 cross for ever: odd ones to the right side first (A), then back (B);
    // even ones the other way round. The first leg starts anywhere, so the legs are timed
    // from the first arrival on side B on: B, A, B, A.
    struct Visit {
        int frame;
        bool right;
    };
    std::array<std::vector<Visit>, 6> visits;
    auto sideNear = [&](Vec2 p) {
        for (int k = 0; k < 4; ++k) {
            if (p.distance(area->leftSpawns[k]) < 3.f) return 0;
            if (p.distance(area->rightSpawns[k]) < 3.f) return 1;
        }
        return -1;
    };
    // At 35 seconds a leg, a fish may take one leg to A and one to B before its first counted
    // visit, then three more: 175 seconds, plus one to spare.
    for (int n = 1; n <= 176 * kFps; ++n) {
        host().frames(1);
        for (int j = 2; j <= 5; ++j) {
            ASSERT_FALSE(area->bigFish[j]->isFlippedX()) << "big fish " << j;
            // after 24 s a first leg that began on side B is far from it
            if (n < 24 * kFps) continue;
            const int side = sideNear(area->bigFish[j]->getPosition());
            if (side < 0) continue;
            // Side B is the right for even fish and the left for odd ones.
            const bool sideB = (side == 1) == (j % 2 == 0);
            // The first visit recorded must be on side B, and each later one on the other side
            // from the last. A fish that stays within 3 units for several frames is thus counted
            // once, at the first of them.
            if (visits[j].empty() ? !sideB : visits[j].back().right == (side == 1)) continue;
            visits[j].push_back({n, side == 1});
        }
    }
    for (int j = 2; j <= 5; ++j) {
        ASSERT_GE(visits[j].size(), 4u) << "big fish " << j;
        const int toA = visits[j][1].frame - visits[j][0].frame;
        const int toB = visits[j][2].frame - visits[j][1].frame;
        const int toAAgain = visits[j][3].frame - visits[j][2].frame;
        for (int leg : {toA, toB, toAAgain}) {
            // A visit is stamped as soon as the fish comes within 3 units, slightly before it
            // arrives and by an amount that depends on its speed. The 6 frames absorb that
            // difference.
            EXPECT_GE(leg, 25 * kFps - 6) << "big fish " << j;
            EXPECT_LE(leg, 35 * kFps + 6) << "big fish " << j;
        }
        // Only the leg to A is measured twice, so only its time can be compared; the leg to B is
        // held to its range alone.
        EXPECT_NEAR(toAAgain, toA, 2) << "a leg keeps its time, big fish " << j;
    }
}

}  // namespace
