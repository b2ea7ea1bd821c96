// Casting through real taps: the water line, the tutorial zone, taps during a cast, aiming.
#include <string>

#include "tests/game/PlayAreaFixture.hpp"

using namespace engine;

namespace {

// A plain level past the tutorial levels and the first-time popups.
constexpr int kPlain = 5;

class Casting : public PlayAreaFixture {
protected:
    /// Opens the level with every swimmer out of the way, so that no catch cuts a cast short.
    void openEmpty(int level) {
        open(level);
        freezeAll();
    }
    bool casting() const { return !rodsIdle(); }
    bool popupOpen() const { return area->popupMenu != nullptr && area->popupMenu->getParent() == area; }
};

struct WaterCase {
    float y;
    bool casts;
};

// GoogleTest would otherwise print the case's raw bytes, padding included.
void PrintTo(const WaterCase& c, std::ostream* os) {
    *os << "y " << c.y << (c.casts ? ", casts" : ", does not cast");
}

class WaterLine : public Casting, public ::testing::WithParamInterface<WaterCase> {};

TEST_P(WaterLine, OnlyTapsBelowTheLineCast) {
    openEmpty(kPlain);
    tapAt({600.f, GetParam().y});
    EXPECT_EQ(casting(), GetParam().casts);
    EXPECT_EQ(area->rodHook->isVisible(), !GetParam().casts) << "the rod-tip hook hides while the hook flies";
}

INSTANTIATE_TEST_SUITE_P(Heights, WaterLine,
                         ::testing::Values(WaterCase{400.f, false}, WaterCase{401.f, false},
                                           WaterCase{399.5f, true}, WaterCase{5.f, true}));

TEST_F(Casting, NetLevelNeverCasts) {
    openEmpty(16);
    tapAt({600.f, 200.f});
    EXPECT_FALSE(casting());
    EXPECT_GT(area->openNet->getNumberOfRunningActions(), 0) << "the tap throws the net instead";
}

TEST_F(Casting, TapDuringACastDoesNotRecast) {
    openEmpty(kPlain);
    const Vec2 first{600.f, 200.f};
    tapAt(first);
    host().wait(0.2);
    tapAt({300.f, 100.f});
    host().wait(0.3);
    expectNear(area->flyingHook->getPosition(), first, 1e-2f);
    // the cast still ends two seconds after the first tap
    host().wait(1.45);
    EXPECT_TRUE(casting());
    host().wait(0.1);
    EXPECT_FALSE(casting());
}

// A lock moved into the water: a tap on it casts while the rods are idle and reaches the lock
// (the on-demand popup) while they are busy.
struct LockCase {
    const char* name;
    bool duringCast;
};

// GoogleTest would otherwise print the case's raw bytes, padding included.
void PrintTo(const LockCase& c, std::ostream* os) {
    *os << c.name;
}

class LockInTheWater : public Casting, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockInTheWater, TapFallsThroughToTheLocksOnlyDuringACast) {
    openEmpty(kPlain);
    Sprite* lock = area->lockButtons[2];
    const Vec2 spot{300.f, 100.f};
    lock->setPosition(spot);
    if (GetParam().duringCast) {
        tapAt({700.f, 200.f});
        host().wait(0.2);
    }
    tapAt(spot);
    EXPECT_EQ(popupOpen(), GetParam().duringCast);
    EXPECT_EQ(lock->getOpacity(), GetParam().duringCast ? 254 : 255);
    if (!GetParam().duringCast) expectNear(location, spot);
    EXPECT_TRUE(casting());
}

INSTANTIATE_TEST_SUITE_P(Rods, LockInTheWater,
                         ::testing::Values(LockCase{"Idle", false}, LockCase{"Busy", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Levels 0 to 2 cast only inside the tap zone; a tap on an edge mark is refused with a shake.
enum class Outcome { Cast, Nothing, WrongTap };

struct TutorialCase {
    int level;
    Vec2 at;
    Outcome outcome;
};

class Tutorial : public Casting, public ::testing::WithParamInterface<TutorialCase> {};

TEST_P(Tutorial, TapZoneAndEdgeMarks) {
    const TutorialCase& c = GetParam();
    openEmpty(c.level);
    EXPECT_FALSE(area->tapZone->isVisible());
    EXPECT_FALSE(area->edgeMarks[0]->isVisible());
    const int boatActions = area->boat->getNumberOfRunningActions();
    tapAt(c.at);
    EXPECT_EQ(casting(), c.outcome == Outcome::Cast);
    EXPECT_EQ(played("Wrong_tap.wav"), c.outcome == Outcome::WrongTap ? 1 : 0);
    EXPECT_EQ(area->boat->getNumberOfRunningActions(),
              boatActions + (c.outcome == Outcome::WrongTap ? 1 : 0));
    EXPECT_EQ(area->rodHook->isVisible(), c.outcome != Outcome::Cast);
    EXPECT_FALSE(popupOpen());
    if (c.outcome == Outcome::WrongTap) {
        // the shake is over after 0.4 s; the rocking goes on
        host().wait(0.4);
        EXPECT_EQ(area->boat->getNumberOfRunningActions(), boatActions);
    }
}

const Vec2 kInZone{512.f, 200.f};
const Vec2 kOutsideZone{70.f, 60.f};
const Vec2 kLeftMark{42.8f, 300.f};
const Vec2 kRightMark{960.f, 300.f};

INSTANTIATE_TEST_SUITE_P(Taps, Tutorial,
                         ::testing::Values(TutorialCase{0, kInZone, Outcome::Cast},
                                           TutorialCase{0, kOutsideZone, Outcome::Nothing},
                                           TutorialCase{0, kLeftMark, Outcome::WrongTap},
                                           TutorialCase{1, kRightMark, Outcome::WrongTap},
                                           TutorialCase{1, kOutsideZone, Outcome::Nothing},
                                           TutorialCase{2, kInZone, Outcome::Cast},
                                           TutorialCase{2, {950.f, 80.f}, Outcome::Nothing},
                                           TutorialCase{2, kLeftMark, Outcome::WrongTap},
                                           TutorialCase{3, kLeftMark, Outcome::Cast},
                                           TutorialCase{3, kOutsideZone, Outcome::Cast}));

// Aiming, worked out by hand: the line hangs down from its top, so a rotation of
// aimAngle − 90 points it at the touch, and it stretches to the distance.
struct AimCase {
    const char* name;
    bool fromWater;  // line and hook moved down to (310, 300) first
    Vec2 tap;
    float aimAngle;
    float rotation;
    float reach;
};

// GoogleTest would otherwise print the case's raw bytes, padding included.
void PrintTo(const AimCase& c, std::ostream* os) {
    *os << c.name;
}

class Aiming : public Casting, public ::testing::WithParamInterface<AimCase> {};

TEST_P(Aiming, LineAndHookPointAtTheTouch) {
    const AimCase& c = GetParam();
    openEmpty(kPlain);
    const Vec2 home{310.f, 605.f};
    if (c.fromWater) {
        area->rope->setPosition(310.f, 300.f);
        area->flyingHook->setPosition(310.f, 300.f);
    }
    tapAt(c.tap);
    EXPECT_NEAR(area->aimAngle, c.aimAngle, 1e-3f);
    EXPECT_NEAR(area->rope->getRotation(), c.rotation, 1e-3f);
    EXPECT_TRUE(area->rope->isVisible());
    EXPECT_TRUE(area->flyingHook->isVisible());

    // out in 0.5 s: the line reaches the touch, the hook is there, turned like the line
    host().frames(29);
    EXPECT_NEAR(area->rope->getScaleX(), unitX(), 1e-5f);
    EXPECT_NEAR(area->rope->getScaleY(), c.reach, 1e-2f);
    expectNear(area->flyingHook->getPosition(), c.tap, 1e-2f);
    if (c.fromWater || c.tap.x == home.x) {
        EXPECT_NEAR(area->flyingHook->getRotation(), c.rotation, 1e-3f);
    }

    // back after 2 s: line shortened, unturned and hidden; hook home and hidden
    host().frames(89);
    EXPECT_TRUE(casting());
    host().frames(1);
    EXPECT_FALSE(casting());
    EXPECT_NEAR(area->rope->getScaleX(), unitX() * Scale_XY, 1e-5f);
    EXPECT_NEAR(area->rope->getScaleY(), 5.f * unitY(), 1e-5f);
    EXPECT_EQ(area->rope->getRotation(), 0.f);
    EXPECT_FALSE(area->rope->isVisible());
    expectNear(area->flyingHook->getPosition(), home, 1e-2f);
    EXPECT_EQ(area->flyingHook->getRotation(), 0.f);
    EXPECT_FALSE(area->flyingHook->isVisible());
    EXPECT_TRUE(area->rodHook->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Points, Aiming,
    ::testing::Values(AimCase{"StraightBelow", false, {310.f, 100.f}, 90.f, 0.f, 508.f},
                      AimCase{"ToTheRight", true, {700.f, 300.f}, 0.f, -90.f, 390.f},
                      AimCase{"DownRight", false, {610.f, 308.f}, 44.7121f, -45.f, 424.264f},
                      AimCase{"DownLeft", false, {10.f, 308.f}, 135.2879f, 45.f, 424.264f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
