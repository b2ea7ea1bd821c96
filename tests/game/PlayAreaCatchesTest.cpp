// Hook catches through real casts: one catch a frame, the catch limits, landing, letting go,
// the score and its pop-ups, and caught fish coming back in at the edge of the water.
#include <string>
#include <vector>

#include "tests/game/PlayAreaFixture.hpp"

using namespace engine;

namespace {

constexpr int kPlain = 5;         // plain level, hook home (310, 605), release point (296, 300)
constexpr int kTwoFish = 8;       // two-fish-hook level up to index 10
constexpr int kTwoFishHigh = 13;  // two-fish-hook level above index 10: (323, 668), (308, 300)
const Vec2 kCastPoint{600.f, 220.f};

enum class Kind { Small, Big, Junk };

class Catches : public PlayAreaFixture {
protected:
    Sprite* object(Kind kind, int i) const {
        return kind == Kind::Small ? area->smallFish[i]
               : kind == Kind::Big ? area->bigFish[i]
                                   : area->junk[i];
    }
    Label* label(Kind kind, int i) const {
        return kind == Kind::Small ? area->fishLabels[i]
               : kind == Kind::Big ? area->bigFishLabels[i]
                                   : area->junkLabels[i];
    }
    Sprite* icon(Kind kind, int i) const {
        return kind == Kind::Small ? area->fishIcons[i]
               : kind == Kind::Big ? area->bigFishIcons[i]
                                   : area->junkIcons[i];
    }

    /// Opens the level with the water empty, casts and waits until the hook rests at the point.
    void castAndWait(int level) {
        open(level);
        freezeAll();
        tapAt(kCastPoint);
        host().wait(0.6);
        ASSERT_EQ(area->flyingHook->getPosition(), kCastPoint);
        ASSERT_EQ(area->castCatches, 0);
    }
    void putAtHook(Kind kind, int i, bool flipped = false) {
        put(object(kind, i), area->flyingHook->getPosition(), flipped);
    }
    bool atHook(Kind kind, int i) const {
        return object(kind, i)->getPosition() == area->flyingHook->getPosition();
    }
    bool onEdge(Vec2 p, bool right) const {
        for (Vec2 s : right ? area->rightSpawns : area->leftSpawns) {
            if (s == p) return true;
        }
        return false;
    }
};

// Two small fish under the waiting hook in the same frame.
struct ShoalCase {
    int level;
    bool secondCaught;
};

// GoogleTest would otherwise print the case's raw bytes, padding included.
void PrintTo(const ShoalCase& c, std::ostream* os) {
    *os << "level " << c.level << (c.secondCaught ? ", second caught" : "");
}

class OneCatchAFrame : public Catches, public ::testing::WithParamInterface<ShoalCase> {};

TEST_P(OneCatchAFrame, LowerIndexFirst) {
    castAndWait(GetParam().level);
    putAtHook(Kind::Small, 5);
    putAtHook(Kind::Small, 2);
    host().frames(1);
    EXPECT_EQ(area->score, 10);
    EXPECT_EQ(area->castCatches, 1);
    EXPECT_FALSE(atHook(Kind::Small, 2)) << "fish 2 is caught first";
    EXPECT_TRUE(atHook(Kind::Small, 5));
    EXPECT_TRUE(area->fishIcons[2]->getNumberOfRunningActions() > 0);

    host().frames(1);
    const bool second = GetParam().secondCaught;
    EXPECT_EQ(area->score, second ? 20 : 10);
    EXPECT_EQ(area->castCatches, second ? 2 : 1);
    EXPECT_EQ(atHook(Kind::Small, 5), !second);
    // nothing more for the rest of the cast
    ASSERT_GT(framesUntil([&] { return rodsIdle(); }, 150), 0);
    EXPECT_EQ(area->score, second ? 20 : 10);
}

INSTANTIATE_TEST_SUITE_P(Levels, OneCatchAFrame,
                         ::testing::Values(ShoalCase{kPlain, false}, ShoalCase{kTwoFish, true},
                                           ShoalCase{kTwoFishHigh, true}));

TEST_F(Catches, PlainLevelCatchesNothingMoreAfterAJunk) {
    castAndWait(kPlain);
    putAtHook(Kind::Junk, 1);
    host().frames(1);
    EXPECT_EQ(area->score, -10);
    // the hook drags fish and a big fish along all the way home
    int frames = 0;
    while (!rodsIdle() && frames++ < 150) {
        putAtHook(Kind::Small, 0);
        putAtHook(Kind::Big, 0);
        host().frames(1);
    }
    EXPECT_TRUE(rodsIdle());
    EXPECT_EQ(area->score, -10);
    EXPECT_EQ(area->castCatches, 1);
    EXPECT_EQ(played("Wrong_tap.wav"), 1);

    // the next cast may catch again
    freezeAll();
    tapAt(kCastPoint);
    host().wait(0.6);
    putAtHook(Kind::Small, 0);
    host().frames(1);
    EXPECT_EQ(area->score, 0);
}

TEST_F(Catches, TwoFishHookTakesTwoSmallFishAndNothingElseAfterTheFirst) {
    castAndWait(kTwoFish);
    putAtHook(Kind::Small, 1);
    host().frames(1);
    ASSERT_EQ(area->castCatches, 1);

    // a big fish or a junk is refused once a fish hangs on the hook: not caught, not let go
    putAtHook(Kind::Big, 3);
    putAtHook(Kind::Junk, 2);
    host().frames(2);
    EXPECT_EQ(area->castCatches, 1);
    EXPECT_EQ(area->score, 10);
    EXPECT_TRUE(atHook(Kind::Big, 3));
    EXPECT_TRUE(object(Kind::Big, 3)->isVisible());
    EXPECT_EQ(played("Wrong_tap.wav"), 0);

    putAtHook(Kind::Small, 4);
    host().frames(1);
    EXPECT_EQ(area->castCatches, 2);
    EXPECT_EQ(area->score, 20);

    // a third fish is ignored
    putAtHook(Kind::Small, 6);
    host().frames(3);
    EXPECT_EQ(area->score, 20);
    EXPECT_TRUE(atHook(Kind::Small, 6));
}

// What each kind of catch is worth and how it shows.
struct OutcomeCase {
    const char* name;
    Kind kind;
    int index;
    int scoreBefore;
    int scoreAfter;
    const char* text;
    Color3 colour;
    const char* sound;
};

// GoogleTest would otherwise print the case's raw bytes, padding included.
void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class Outcome : public Catches, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(Outcome, ScoreLabelAndPopUp) {
    const OutcomeCase& c = GetParam();
    castAndWait(kPlain);
    area->score = c.scoreBefore;
    putAtHook(c.kind, c.index);
    const Vec2 where = area->flyingHook->getPosition();
    host().frames(1);
    EXPECT_EQ(area->score, c.scoreAfter);
    EXPECT_EQ(area->scoreLabel->getString(), std::to_string(c.scoreAfter) + "/150");
    EXPECT_EQ(played(c.sound), 1);

    Label* pop = label(c.kind, c.index);
    EXPECT_EQ(pop->getString(), c.text);
    EXPECT_EQ(pop->getColor(), c.colour);
    host().frames(1);
    EXPECT_TRUE(pop->isVisible());
    expectNear(pop->getPosition(), where, 2.f);
    // up by 50 over a second, then away
    host().frames(58);
    EXPECT_NEAR(pop->getPositionY(), where.y + 50.f * 59.f / 60.f, 0.5f);
    host().frames(2);
    EXPECT_FALSE(pop->isVisible());
    EXPECT_EQ(pop->getPosition(), kParked);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Outcome,
                         ::testing::Values(OutcomeCase{"SmallFish", Kind::Small, 6, 0, 10, "+10",
                                                       Color3::yellow(), "particle_SFX.mp3"},
                                           OutcomeCase{"BigFishBelowZero", Kind::Big, 2, 5, -10, "-15",
                                                       Color3::red(), "Wrong_tap.wav"},
                                           OutcomeCase{"Junk", Kind::Junk, 3, 0, -10, "-10", Color3::red(),
                                                       "Wrong_tap.wav"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Landing: the fish rides the hook home and drops into the boat with a splash.
struct LandCase {
    int level;
    Vec2 home;
    Vec2 intoBoat;  // in the hook's own space
};

class Landing : public Catches, public ::testing::WithParamInterface<LandCase> {};

TEST_P(Landing, ReelInHookImageSplashAndSounds) {
    const LandCase& c = GetParam();
    castAndWait(c.level);
    putAtHook(Kind::Small, 3, true);
    host().frames(1);
    ASSERT_EQ(area->castCatches, 1);
    EXPECT_EQ(area->starBurst->getPosition(), kCastPoint);
    EXPECT_TRUE(area->starBurst->isActive());
    EXPECT_FALSE(area->rodHook->isVisible());
    Sprite* image = area->fishIcons[3];
    EXPECT_EQ(image->getPosition(), (Vec2{30.f, 0.f}));
    EXPECT_TRUE(image->isFlippedX()) << "the hook image faces like the fish";

    // the hook rests half a second where it struck, then is home after another half
    host().wait(0.45);
    EXPECT_EQ(area->flyingHook->getPosition(), kCastPoint);
    EXPECT_TRUE(image->isVisible());
    host().wait(0.6);
    expectNear(area->flyingHook->getPosition(), c.home, 1e-2f);
    EXPECT_EQ(played("water_drop.mp3"), 0);

    // 1.3 s after the catch: the fish is in the boat, the splash plays and the drop sounds
    host().wait(0.3);
    EXPECT_FALSE(image->isVisible());
    expectNear(image->getPosition(), c.intoBoat, 1e-3f);
    EXPECT_NEAR(image->getScaleX(), 0.3f, 1e-5f);
    EXPECT_EQ(played("water_drop.mp3"), 1);
    host().wait(0.7);
    EXPECT_EQ(area->splash->getPictureFile(), "water_ani_6.png");
    EXPECT_EQ(played("particle_SFX.mp3"), 1);

    // two seconds after the catch the rods are idle and the rod-tip hook is back
    EXPECT_TRUE(rodsIdle());
    EXPECT_TRUE(area->rodHook->isVisible());
    EXPECT_FALSE(area->flyingHook->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Levels, Landing,
                         ::testing::Values(LandCase{kPlain, {310.f, 605.f}, {110.f, 10.f}},
                                           LandCase{kTwoFish, {310.f, 605.f}, {110.f, 10.f}},
                                           LandCase{kTwoFishHigh, {323.f, 668.f}, {130.f, -60.f}}));

// Letting go: the catch hangs on the hook a second, the object drops back in from the boat.
struct ReleaseCase {
    int level;
    Kind kind;
    int index;
    Vec2 home;
    Vec2 dropIn;
};

class Release : public Catches, public ::testing::WithParamInterface<ReleaseCase> {};

TEST_P(Release, ThrownBackFromTheBoat) {
    const ReleaseCase& c = GetParam();
    castAndWait(c.level);
    Sprite* o = object(c.kind, c.index);
    putAtHook(c.kind, c.index, true);
    host().frames(1);
    ASSERT_EQ(area->castCatches, 1);
    host().frames(1);
    EXPECT_FALSE(o->isVisible());
    EXPECT_NEAR(o->getScaleX(), 0.3f * unitX() * Scale_XY, 1e-5f);
    Sprite* image = icon(c.kind, c.index);
    EXPECT_TRUE(image->isVisible());
    EXPECT_TRUE(image->isFlippedX());

    host().wait(1.15);
    EXPECT_FALSE(image->isVisible()) << "dropped from the hook after a second";
    EXPECT_TRUE(o->isVisible());
    host().wait(0.3);
    expectNear(o->getPosition(), c.dropIn, 1e-2f);
    EXPECT_NEAR(o->getScaleX(), unitX() * Scale_XY, 1e-5f);
    EXPECT_NEAR(o->getScaleY(), unitY(), 1e-5f);
    EXPECT_EQ(played("Wrong_tap.wav"), 1);
    EXPECT_EQ(played("particle_SFX.mp3"), 0);
}

INSTANTIATE_TEST_SUITE_P(Objects, Release,
                         ::testing::Values(ReleaseCase{kPlain, Kind::Big, 0, {310.f, 605.f}, {296.f, 300.f}},
                                           ReleaseCase{kPlain, Kind::Junk, 2, {310.f, 605.f}, {296.f, 300.f}},
                                           ReleaseCase{
                                               kTwoFishHigh, Kind::Big, 4, {323.f, 668.f}, {308.f, 300.f}}));

// A landed fish comes back in at once, on the side its index and flip give.
struct ReentryCase {
    int index;
    bool flipped;
    bool right;
};

// GoogleTest would otherwise print the case's raw bytes, padding included.
void PrintTo(const ReentryCase& c, std::ostream* os) {
    *os << "index " << c.index << (c.flipped ? ", flipped" : "") << (c.right ? ", right" : "");
}

class Reentry : public Catches, public ::testing::WithParamInterface<ReentryCase> {};

TEST_P(Reentry, SideByIndexAndFlip) {
    const ReentryCase& c = GetParam();
    castAndWait(kPlain);
    putAtHook(Kind::Small, c.index, c.flipped);
    host().frames(1);
    ASSERT_EQ(area->score, 10);
    EXPECT_TRUE(onEdge(area->smallFish[c.index]->getPosition(), c.right))
        << "fish " << c.index << (c.flipped ? " flipped" : "") << " comes back "
        << (c.right ? "right" : "left");
}

INSTANTIATE_TEST_SUITE_P(Fish, Reentry,
                         ::testing::Values(ReentryCase{0, true, false}, ReentryCase{0, false, true},
                                           ReentryCase{2, true, false}, ReentryCase{2, false, true},
                                           ReentryCase{1, true, true}, ReentryCase{1, false, false},
                                           ReentryCase{3, true, true}, ReentryCase{3, false, false},
                                           ReentryCase{4, true, true}, ReentryCase{7, false, false}));

TEST_F(Catches, CaughtFishLeavesAtOnceAndSwimsOnFromTheEdge) {
    open(kPlain);
    // fish 6 keeps its own swim: measure its pace before the cast
    Sprite* fish = area->smallFish[6];
    const int actions = fish->getNumberOfRunningActions();
    const Vec2 before = fish->getPosition();
    host().frames(10);
    const Vec2 pace = fish->getPosition() - before;
    ASSERT_GT(pace.length(), 0.f);

    for (Sprite* s : area->smallFish) {
        if (s != fish) put(s, {3000.f, 3000.f});
    }
    for (Sprite* s : area->bigFish) put(s, {3000.f, 3000.f});
    for (Sprite* s : area->junk) put(s, {3000.f, 3000.f});
    tapAt(kCastPoint);
    host().wait(0.6);
    int caught = 0;
    while (area->score == 0 && caught++ < 10) {
        fish->setPosition(area->flyingHook->getPosition());
        host().frames(1);
    }
    ASSERT_EQ(area->score, 10);
    const Vec2 edge = fish->getPosition();
    EXPECT_TRUE(onEdge(edge, true) || onEdge(edge, false)) << "out of the water in the catch frame";
    EXPECT_EQ(fish->getNumberOfRunningActions(), actions) << "its swim goes on";
    host().frames(10);
    expectNear(fish->getPosition() - edge, pace, 0.05f);
}

}  // namespace
