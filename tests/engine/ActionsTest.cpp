/*
 * Checks the engine's actions by running them on nodes, stepping the director a counted number of
 * frames and comparing the node with values worked out by hand. The fixture supplies a fresh node
 * in a running scene, and parameterised suites put one check through a table of actions,
 * containers, angles or list changes. The timing tests look one frame before and at a boundary, so
 * an action that ends early or late shows up. Later tests stop actions, remove nodes or replace
 * the scene from inside call-backs, while the actions are being stepped.
 */
#include <functional>
#include <ostream>

#include "tests/engine/EngineFixture.hpp"

using namespace engine;
using enginetest::EngineTest;

namespace {

class ActionsTest : public EngineTest {
protected:
    // New for each test, since GoogleTest builds a fixture and calls SetUp() every time. Tests
    // that set no position count on it starting at the origin, unrotated.
    Node* node = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        node = runScene()->addChild(Node::create());
    }
};

// Timing of timed and composite actions under 1/60 s frames: busy through `busyFrames` - 1,
// idle at `busyFrames`, and the node's state then (hand-computed end values).
struct TimingCase {
    const char* name;
    // A factory, not an action: the case stays copyable, and each run gets an action it can hand
    // over to the node.
    std::function<std::unique_ptr<Action>()> make;
    // The duration in seconds times 60, or 1 for actions of no length.
    int busyFrames;
    Vec2 endPosition;
    float endRotation;
};

class ActionTiming : public ActionsTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ActionTiming, BusyForItsDurationThenAtItsEndValue) {
    const TimingCase& c = GetParam();
    node->runAction(c.make());
    // Stops one frame short. Together with the single frame below, this pins the duration to the
    // exact frame. For busyFrames = 1 it steps nothing, and the action must count as running
    // before its first step.
    frames(c.busyFrames - 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1) << "finished early";
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0) << "still busy at its end";
    EXPECT_NEAR(node->getPositionX(), c.endPosition.x, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), c.endPosition.y, 1e-3f);
    EXPECT_NEAR(node->getRotation(), c.endRotation, 1e-3f);
}

// The last argument names the tests after the cases. GoogleTest wants these names unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionTiming,
    ::testing::Values(
        TimingCase{"MoveBy",
                   [] {
                       return MoveBy::create(1.f, {60.f, -30.f});
                   },
                   60,
                   {60.f, -30.f},
                   0.f},
        TimingCase{"SequenceSharesTime",
                   [] {
                       // 0.5 + 0.25 + 0.25 = 1 s, so 60 frames. The two moves add up to (10, 5),
                       // with the turn to 90 between them.
                       return Sequence::make(MoveBy::create(0.5f, {10.f, 0.f}), RotateBy::create(0.25f, 90.f),
                                             MoveBy::create(0.25f, {0.f, 5.f}));
                   },
                   60,
                   {10.f, 5.f},
                   90.f},
        TimingCase{"SpawnLastsAsLongAsTheLongest",
                   [] {
                       // The longer part decides: 2 s is 120 frames. The move is over after 30 of
                       // them and must hold its end value for the other 90.
                       return Spawn::make(MoveBy::create(0.5f, {10.f, 0.f}), RotateBy::create(2.f, 30.f));
                   },
                   120,
                   {10.f, 0.f},
                   30.f},
        TimingCase{"RepeatPlaysInRow",
                   [] {
                       // Four rounds of 0.25 s make 60 frames. Each round adds 10 points to where
                       // the last one ended, giving 40.
                       return Repeat::create(MoveBy::create(0.25f, {10.f, 0.f}), 4);
                   },
                   60,
                   {40.f, 0.f},
                   0.f},
        TimingCase{"DelayThenInstant",
                   [] {
                       // The placing has no length, so it must happen in frame 30, the same one in
                       // which the delay ends.
                       return Sequence::make(DelayTime::create(0.5f), Place::create({7.f, 8.f}));
                   },
                   30,
                   {7.f, 8.f},
                   0.f},
        TimingCase{"InstantsTakeEffectInTheFirstFrame",
                   [] {
                       // The whole sequence is 0 s long, yet its order must hold: placed at (3,
                       // 4), then moved by (1, 1) to (4, 5).
                       return Sequence::make(Place::create({3.f, 4.f}), MoveBy::create(0.f, {1.f, 1.f}),
                                             RotateTo::create(0.f, 45.f));
                   },
                   1,
                   {4.f, 5.f},
                   45.f},
        TimingCase{"NestedSequenceInSpawnInRepeat",
                   [] {
                       // A spawn lasts 0.5 s, as the inner sequence (0.25 + 0.25) and the turn are
                       // equally long. Three rounds make 90 frames, 3 x 5 = 15 points and 3 x 10 =
                       // 30 degrees.
                       return Repeat::create(Spawn::make(Sequence::make(MoveBy::create(0.25f, {5.f, 0.f}),
                                                                        DelayTime::create(0.25f)),
                                                         RotateBy::create(0.5f, 10.f)),
                                             3);
                   },
                   90,
                   {15.f, 0.f},
                   30.f}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, SequenceReachesInnerPartsAtTheirShareOfTime) {
    node->runAction(Sequence::make(MoveBy::create(0.5f, {30.f, 0.f}), Hide::create(), DelayTime::create(0.5f),
                                   Show::create()));
    // One frame before the middle of the 1 s sequence: 29/30 of the 30 points, and Hide not yet
    // reached.
    frames(29);
    EXPECT_NEAR(node->getPositionX(), 29.f, 1e-3f);
    EXPECT_TRUE(node->isVisible());
    frames(1);
    // Compared exactly: when time passes a part's end, the part must be set to its end value and
    // not left at a rounded one.
    EXPECT_EQ(node->getPositionX(), 30.f);
    EXPECT_FALSE(node->isVisible()) << "a zero-length part takes effect when reached";
    // Frame 59, one before Show at the very end of the sequence.
    frames(29);
    EXPECT_FALSE(node->isVisible());
    frames(1);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, RepeatForeverCarriesLeftoverTimeIntoTheNextRound) {
    // 0.1 s rounds stepped by 0.25 s frames: 2.5 rounds a frame, no time lost at the restarts
    node->runAction(RepeatForever::create(MoveBy::create(0.1f, {10.f, 0.f})));
    frames(1, 0.25f);
    EXPECT_NEAR(node->getPositionX(), 25.f, 1e-3f);
    // Four frames make 1 s in all, which is ten rounds of 10 points.
    frames(3, 0.25f);
    EXPECT_NEAR(node->getPositionX(), 100.f, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
}

TEST_F(ActionsTest, RepeatForeverRestartsAtOnceWithItsLeadingInstantParts) {
    int calls = 0;
    node->runAction(
        RepeatForever::create(Sequence::make(CallFunc::create([&] { ++calls; }), DelayTime::create(0.5f))));
    frames(1);
    // The call comes before the delay, so it must run in the first frame and not after the first
    // 0.5 s.
    EXPECT_EQ(calls, 1);
    frames(28);
    EXPECT_EQ(calls, 1);
    frames(1);  // 0.5 s: the round ends and the next one begins in the same frame
    EXPECT_EQ(calls, 2);
    // Another second holds two more round starts, at 1 s and 1.5 s, so the count goes from 2 to 4.
    frames(60);
    EXPECT_EQ(calls, 4);
}

// A round of no length uses up none of the frame's time, so carrying time over cannot limit the
// rounds; the rule checked here is one round a frame.
TEST_F(ActionsTest, RepeatForeverOfAnInstantRunsOncePerFrame) {
    int calls = 0;
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    frames(5);
    EXPECT_EQ(calls, 5);
}

TEST_F(ActionsTest, LastStepSetsExactEndValues) {
    auto* sprite = runScene()->addChild(Sprite::create("a.png"));
    director->mainLoop(kFrame);  // the second scene takes over
    // 0.9 x 0.8 has no exact float form. Interpolating from 0.8 may miss it by a rounding error,
    // so the exact comparisons below need the last step to store the target itself.
    const float sx = 0.9f * 0.8f, sy = 0.9f;
    sprite->setScale(0.8f, 1.f);
    sprite->setOpacity(255);
    sprite->runAction(Spawn::make(ScaleTo::create(0.2f, sx, sy), FadeTo::create(0.2f, 100),
                                  MoveTo::create(0.2f, {33.3f, 77.7f}), RotateTo::create(0.2f, -33.3f)));
    // 0.2 s is 12 frames, so the last of them is the final step.
    frames(12);
    EXPECT_EQ(sprite->getScaleX(), sx);
    EXPECT_EQ(sprite->getScaleY(), sy);
    EXPECT_EQ(sprite->getOpacity(), 100);
    EXPECT_EQ(sprite->getPosition(), Vec2(33.3f, 77.7f));
    EXPECT_EQ(sprite->getRotation(), -33.3f);
}

TEST_F(ActionsTest, ScaleFadeAndRotateStartFromTheValuesTheNodeHasWhenTheyStart) {
    node->setScale(1.f);
    node->setOpacity(255);
    // The delay makes the parts start 30 frames after runAction(), which leaves time to change the
    // node in between.
    node->runAction(Sequence::make(
        DelayTime::create(0.5f),
        Spawn::make(ScaleTo::create(1.f, 3.f), FadeTo::create(1.f, 0), RotateTo::create(1.f, 40.f))));
    frames(10);
    node->setScale(2.f);  // changed before the parts start
    node->setOpacity(100);
    node->setRotation(20.f);
    frames(50);  // halfway through the spawn
    // Halfway from the changed values: 2 to 3 gives 2.5, 100 to 0 gives 50, and 20 to 40 gives 30.
    // Starting values taken at runAction() would give 2, about 127 and 20 instead.
    EXPECT_NEAR(node->getScaleX(), 2.5f, 1e-3f);
    // Opacity is compared within 1, to allow for rounding to a whole number.
    EXPECT_NEAR(node->getOpacity(), 50, 1);
    EXPECT_NEAR(node->getRotation(), 30.f, 1e-3f);
}

TEST_F(ActionsTest, MovesAreRelativeWhenTheNodeIsPlacedElsewhereMidMove) {
    node->setPosition(0.f, 0.f);
    node->runAction(MoveTo::create(1.f, {100.f, 0.f}));
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 50.f, 1e-3f);
    // Interpolating between absolute points would undo this placing and end at (100, 0); the
    // expected (50, 200) requires steps added to the current position.
    node->setPosition(0.f, 200.f);
    frames(30);
    // the remaining 50 points are added to the new place; the delta was fixed at the start
    EXPECT_NEAR(node->getPositionX(), 50.f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 200.f, 1e-3f);
}

// The same move placed in each kind of container: containers step the engine's own actions
// directly, so each place is checked on its own.
struct PlaceCase {
    const char* name;
    // Takes over the move and returns the action to run, either the move itself or a container
    // that owns it.
    std::function<std::unique_ptr<Action>(ActionPtr)> wrap;
};

class WhereverAMoveSits : public ActionsTest, public ::testing::WithParamInterface<PlaceCase> {};

/// 60 points right over 1 s, at half speed: a class of the game's own that replaces update().
class HalfSpeedMove : public MoveBy {
public:
    // Sets the base's fields directly, because make_unique builds the object without going through
    // MoveBy::create().
    HalfSpeedMove() {
        m_duration = 1.f;
        m_delta = {60.f, 0.f};
    }
    // Halves the progress, so at its full duration the move has covered 30 of its 60 points.
    void update(float t) override { MoveBy::update(t * 0.5f); }
};

TEST_P(WhereverAMoveSits, ItKeepsItsAmountsWhenTheNodeIsPlacedElsewhere) {
    node->setPosition(0.f, 0.f);
    node->runAction(GetParam().wrap(MoveBy::create(1.f, {60.f, 0.f})));
    // Only parts of no length come before the move in these containers, so it starts at time 0
    // everywhere and is half done here.
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30.f, 1e-3f);
    node->setPosition(100.f, 50.f);
    // This ends at 0.75 s, before the 1 s move is over, so the repeating containers are still in
    // their first round.
    frames(15);  // a quarter of the move more: 15 points from the new place
    EXPECT_NEAR(node->getPositionX(), 115.f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 50.f, 1e-3f);
}

TEST_P(WhereverAMoveSits, ADerivedActionKeepsItsOwnUpdate) {
    node->setPosition(0.f, 0.f);
    // A container that stepped this like a plain MoveBy, without calling the overridden update(),
    // would leave the node at 30 and not at 15.
    node->runAction(GetParam().wrap(std::make_unique<HalfSpeedMove>()));
    frames(30);  // half the time at half speed: a quarter of 60 points
    EXPECT_NEAR(node->getPositionX(), 15.f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Containers, WhereverAMoveSits,
    ::testing::Values(PlaceCase{"Alone", [](ActionPtr move) -> std::unique_ptr<Action> { return move; }},
                      PlaceCase{"AfterAnInstantInASequence",
                                [](ActionPtr move) -> std::unique_ptr<Action> {
                                    // The trailing delay stretches the sequence to 2 s, so its
                                    // progress differs from the move's: at 0.5 s the sequence is a
                                    // quarter through and the move is half done.
                                    return Sequence::make(Show::create(), std::move(move),
                                                          DelayTime::create(1.f));
                                }},
                      PlaceCase{"InASequenceInASequence",
                                [](ActionPtr move) -> std::unique_ptr<Action> {
                                    // Time has to be passed down through two sequences, and the
                                    // outer one begins with a part that has no share of it.
                                    return Sequence::make(
                                        DelayTime::create(0.f),
                                        Sequence::make(std::move(move), DelayTime::create(1.f)));
                                }},
                      PlaceCase{"InARepeatingSequence",
                                [](ActionPtr move) -> std::unique_ptr<Action> {
                                    // The scaling makes a round 2 s long, so the move is one part
                                    // of a round here, while in the next case it is the whole
                                    // round.
                                    return RepeatForever::create(
                                        Sequence::make(std::move(move), ScaleTo::create(1.f, 2.f)));
                                }},
                      PlaceCase{"RepeatedForever",
                                [](ActionPtr move) -> std::unique_ptr<Action> {
                                    return RepeatForever::create(std::move(move));
                                }},
                      PlaceCase{"InASpawn",
                                [](ActionPtr move) -> std::unique_ptr<Action> {
                                    // The turn outlasts the move, so the spawn's progress at 0.5 s
                                    // is 0.25 while the move's own is 0.5.
                                    return Spawn::make(std::move(move), RotateTo::create(2.f, 90.f));
                                }},
                      PlaceCase{"InARepeat",
                                [](ActionPtr move) -> std::unique_ptr<Action> {
                                    return Repeat::create(std::move(move), 2);
                                }}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, TwoMovesAtOnceAddUp) {
    // From the origin the MoveTo has a delta of (0, 50), which adds to the other's (100, 0). If it
    // wrote absolute positions, x could not end at 100.
    node->runAction(Spawn::make(MoveBy::create(1.f, {100.f, 0.f}), MoveTo::create(1.f, {0.f, 50.f})));
    frames(60);
    EXPECT_NEAR(node->getPositionX(), 100.f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 50.f, 1e-3f);
}

TEST_F(ActionsTest, MoveToFixesItsDeltaWhenItStartsNotWhenItIsMade) {
    node->runAction(Sequence::make(DelayTime::create(0.5f), MoveTo::create(0.5f, {100.f, 10.f})));
    frames(10);
    // Falls inside the delay, so the move starts from x = 40 with a delta of (60, 10) and ends at
    // (100, 10). A delta fixed at runAction() would carry it on to x = 140.
    node->setPosition(40.f, 0.f);
    frames(50);
    EXPECT_EQ(node->getPosition(), Vec2(100.f, 10.f));
}

TEST_F(ActionsTest, ActionsSetUpBeforeTheSceneRunsStartWithIt) {
    auto scene = Scene::create();
    Node* child = scene->addChild(Node::create());
    child->setPosition(10.f, 0.f);
    child->runAction(MoveTo::create(1.f, {110.f, 0.f}));
    child->runAction(ScaleTo::create(1.f, 2.f));
    child->setScale(3.f);  // after runAction, before the scene starts
    frames(30);            // the scene does not run yet: nothing moves
    EXPECT_EQ(child->getPositionX(), 10.f);
    EXPECT_EQ(child->getNumberOfRunningActions(), 2);
    // Both actions must take their start from here: halfway from 60 to 110 is 85, and halfway from
    // scale 3 to 2 is 2.5.
    child->setPosition(60.f, 0.f);
    // The director takes over the scene, and `child` stays usable because the scene still owns it.
    director->replaceScene(std::move(scene));
    // The takeover comes after this frame's actions were stepped, so the 30 frames that follow are
    // exactly the first 0.5 s.
    frames(1);   // takes over at this frame's end
    frames(30);  // half of both actions
    EXPECT_NEAR(child->getPositionX(), 85.f, 1e-3f);
    EXPECT_NEAR(child->getScaleX(), 2.5f, 1e-3f);
}

// Shortest-way turns: the difference normalised into [-180, 180).
struct TurnCase {
    // `end` is the start plus the normalised difference, so it may differ from `target` by full
    // turns: 350 to 10 turns by +20 and ends at 370.
    float start, target, halfway, end;
};

class RotateToShortestWay : public ActionsTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(RotateToShortestWay, TurnsByTheNormalisedDifference) {
    const TurnCase& c = GetParam();
    node->setRotation(c.start);
    node->runAction(RotateTo::create(1.f, c.target));
    frames(30);
    EXPECT_NEAR(node->getRotation(), c.halfway, 1e-3f);
    frames(30);
    EXPECT_NEAR(node->getRotation(), c.end, 1e-3f);
}

// From 0 to 270 the difference becomes 270 - 360 = -90, the shorter way. A half turn is the edge
// case: 180 lies outside the half-open range and becomes -180, so both 180 and -180 turn
// backwards. From 0 to 720 nothing is left to turn.
INSTANTIATE_TEST_SUITE_P(
    Angles, RotateToShortestWay,
    ::testing::Values(TurnCase{0.f, 90.f, 45.f, 90.f}, TurnCase{0.f, 270.f, -45.f, -90.f},
                      TurnCase{350.f, 10.f, 360.f, 370.f}, TurnCase{10.f, 350.f, 0.f, -10.f},
                      TurnCase{0.f, 180.f, -90.f, -180.f}, TurnCase{0.f, -180.f, -90.f, -180.f},
                      TurnCase{170.f, -170.f, 180.f, 190.f}, TurnCase{-90.f, 0.f, -45.f, 0.f},
                      TurnCase{0.f, 720.f, 0.f, 0.f}, TurnCase{30.f, -150.f, -60.f, -150.f}));

TEST_F(ActionsTest, BounceInOutEasingFollowsTheStandardCurve) {
    struct Point {
        float t, eased;
    };
    // Penner's bounce: in-out(t) = (1 - out(1 - 2t)) / 2 below 0.5, out(2t - 1) / 2 + 1/2 above
    const Point table[] = {{0.f, 0.f},          {0.1f, 0.03f}, {0.25f, 0.1171875f},
                           {0.4f, 0.34875f},    {0.5f, 0.5f},  {0.6f, 0.65125f},
                           {0.75f, 0.8828125f}, {0.9f, 0.97f}, {1.f, 1.f}};
    // At t = 0.25 the curve needs out(0.5) = 0.765625, so the result is (1 - 0.765625) / 2 =
    // 0.1171875. The table mirrors around the middle: the values for t and 1 - t add up to 1, such
    // as 0.03 and 0.97.
    for (const Point& p : table) EXPECT_NEAR(EaseBounceInOut::ease(p.t), p.eased, 1e-5f) << "t=" << p.t;
    // The ends and the middle are compared exactly, with no tolerance for rounding.
    EXPECT_EQ(EaseBounceInOut::ease(0.f), 0.f);
    EXPECT_EQ(EaseBounceInOut::ease(0.5f), 0.5f);
    EXPECT_EQ(EaseBounceInOut::ease(1.f), 1.f);
}

TEST_F(ActionsTest, EasedSequenceSeeksThroughItsPartsAndEndsExactly) {
    node->setScale(1.f);
    // The bounce also runs backwards for stretches, so the sequence has to seek to a given time
    // and cannot count on it only growing.
    node->runAction(
        EaseBounceInOut::create(Sequence::make(ScaleTo::create(1.f, 2.f), ScaleTo::create(1.f, 1.5f))));
    frames(30);  // t = 0.25 -> eased 0.1171875 of 2 s: inside the first part
    EXPECT_NEAR(node->getScaleX(), 1.f + 0.234375f, 1e-3f);
    frames(30);  // t = 0.5 -> the boundary
    EXPECT_NEAR(node->getScaleX(), 2.f, 1e-3f);
    frames(30);  // t = 0.75 -> eased 0.8828125: 0.765625 into the second part
    EXPECT_NEAR(node->getScaleX(), 2.f - 0.5f * 0.765625f, 1e-3f);
    frames(30);
    // The eased time ends at exactly 1, so the second part has to store its target without a
    // rounding error.
    EXPECT_EQ(node->getScaleX(), 1.5f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, AnimateShowsEachFrameForItsShareOfTime) {
    auto* sprite = runScene()->addChild(Sprite::create("c.png"));
    director->mainLoop(kFrame);
    sprite->runAction(Animate::create(Animation::create({"a.png", "b.png", "c.png"}, 0.1f)));
    // The counts add up to 3, 9, 15 and 25 frames. The first three checks fall in the middle of a
    // picture's 0.1 s, away from the changes, and the last comes after the end, when the final
    // picture must stay.
    const struct {
        int frames;
        const char* picture;
    } table[] = {{3, "a.png"}, {6, "b.png"}, {6, "c.png"}, {10, "c.png"}};  // at 0.05, 0.15, 0.25, 0.42 s
    for (const auto& row : table) {
        frames(row.frames);
        EXPECT_EQ(sprite->getPictureFile(), row.picture);
    }
    EXPECT_EQ(sprite->getContentSize(), Size(64.f, 64.f));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, AnimateChangesTheContentSizeWithThePicture) {
    auto* sprite = runScene()->addChild(Sprite::create("c.png"));
    director->mainLoop(kFrame);
    sprite->runAction(Animate::create(Animation::create({"b.png"}, 0.5f)));
    // One frame is enough: the first picture has to appear with the first step, and its size with
    // it.
    frames(1);
    EXPECT_EQ(sprite->getContentSize(), Size(10.f, 30.f));
}

TEST_F(ActionsTest, BusyCountsOnlyActionsThatAreNotDone) {
    node->runAction(RepeatForever::create(RotateBy::create(1.f, 360.f)));
    // The returned pointer only serves to name the action for stopAction(); the node owns the
    // action.
    Action* move = node->runAction(MoveBy::create(1.f, {10.f, 0.f}));
    node->runAction(DelayTime::create(0.5f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 3);
    // The 0.5 s delay ends in this frame and leaves the count, while the 1 s move and the endless
    // turn stay in it.
    frames(30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2);
    node->stopAction(move);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    // Noted after the stop, so that any later step of the move would show in the exact comparison.
    const float x = node->getPositionX();
    frames(30);
    EXPECT_EQ(node->getPositionX(), x) << "a stopped action moves nothing";
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    const float r = node->getRotation();
    frames(10);
    EXPECT_EQ(node->getRotation(), r);
}

// A node that has stepped its only action for a while, then a change to its list: the change
// holds from the next step on, also when it comes from a call-back of a node stepped before it
// in the same frame. The move covers 1 point a frame; (x, y) after 30 more frames.
struct ListChangeCase {
    const char* name;
    // Runs between two frames, when the move is half done at x = 30. `only` is that move, and
    // `earlier` is the node stepped before this one.
    std::function<void(Node* node, Action* only, Node* earlier)> change;
    float x, y;
};

// GoogleTest finds this through the type's namespace and prints the name in messages, where it
// would otherwise dump the struct's bytes.
void PrintTo(const ListChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class OnlyActionChanges : public ActionsTest, public ::testing::WithParamInterface<ListChangeCase> {};

TEST_P(OnlyActionChanges, TakeEffectAtOnce) {
    Node* earlier = node;  // listed first: its actions step before those of `moving`
    // An endless action keeps `earlier` in the list from the start, so a call-back given to it
    // later still runs ahead of `moving`.
    earlier->runAction(RepeatForever::create(DelayTime::create(1.f)));
    Node* moving = node->getParent()->addChild(Node::create());
    Action* only = moving->runAction(MoveBy::create(1.f, {60.f, 0.f}));
    frames(30);
    // Ends the test here if the first half is off, since the expected values of the cases build on
    // x = 30.
    ASSERT_NEAR(moving->getPositionX(), 30.f, 1e-3f);
    GetParam().change(moving, only, earlier);
    frames(30);
    EXPECT_NEAR(moving->getPositionX(), GetParam().x, 1e-3f);
    EXPECT_NEAR(moving->getPositionY(), GetParam().y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    ActionsTest, OnlyActionChanges,
    ::testing::Values(ListChangeCase{"ASecondActionStepsToo",
                                     [](Node* n, Action*, Node*) {
                                         // 0.5 s is just the 30 frames left, so both moves finish:
                                         // the old one at x = 60 and the new one at y = 30.
                                         n->runAction(MoveBy::create(0.5f, {0.f, 30.f}));
                                     },
                                     60.f, 30.f},
                      ListChangeCase{"StoppedItMovesNoMore",
                                     [](Node* n, Action* only, Node*) { n->stopAction(only); }, 30.f, 0.f},
                      ListChangeCase{"StoppedAllThenAnotherRuns",
                                     [](Node* n, Action*, Node*) {
                                         // The new move follows the stop directly, so clearing the
                                         // list must not take it along: x stays at 30 and y still
                                         // reaches 30.
                                         n->stopAllActions();
                                         n->runAction(MoveBy::create(0.5f, {0.f, 30.f}));
                                     },
                                     30.f, 30.f},
                      ListChangeCase{"StoppedByAnEarlierNodesCallBackInTheSameFrame",
                                     [](Node* n, Action* only, Node* earlier) {
                                         // The call-back runs in the next frame, before `moving`
                                         // has its turn. If the stop took effect only after that
                                         // frame, x would be 31.
                                         earlier->runAction(
                                             CallFunc::create([n, only] { n->stopAction(only); }));
                                     },
                                     30.f, 0.f},
                      ListChangeCase{"AllStoppedByAnEarlierNodesCallBack",
                                     [](Node* n, Action*, Node* earlier) {
                                         earlier->runAction(CallFunc::create([n] { n->stopAllActions(); }));
                                     },
                                     30.f, 0.f}),
    [](const ::testing::TestParamInfo<ListChangeCase>& info) { return std::string(info.param.name); });

TEST_F(ActionsTest, StopAllActionsFromInsideAnActionCallbackIsSafe) {
    Node* other = node->getParent()->addChild(Node::create());
    other->runAction(RepeatForever::create(MoveBy::create(1.f, {60.f, 0.f})));
    int later = 0;
    // The call-back comes after 0.1 s, in frame 6, and stops the very sequence that is running it.
    // That sequence must stay valid until the call returns, and then play none of its remaining
    // parts.
    node->runAction(Sequence::make(DelayTime::create(0.1f), CallFunc::create([&] {
                                       node->stopAllActions();
                                       other->stopAllActions();
                                       // Started after the stop but still inside the call-back, so
                                       // it has to survive the clean-up of the stopped actions.
                                       node->runAction(MoveBy::create(0.5f, {0.f, 30.f}));
                                   }),
                                   DelayTime::create(1.f), CallFunc::create([&] { ++later; })));
    frames(6);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1) << "only the move run from the callback";
    EXPECT_EQ(other->getNumberOfRunningActions(), 0);
    const float otherX = other->getPositionX();
    // 1.5 s is longer than the 1 s delay before the second call-back, so a sequence still alive
    // would have raised `later`.
    frames(90);
    EXPECT_EQ(later, 0) << "the rest of the stopped sequence never runs";
    EXPECT_EQ(other->getPositionX(), otherX);
    EXPECT_NEAR(node->getPositionY(), 30.f, 1e-3f);
}

TEST_F(ActionsTest, StoppingFromInsideARepeatingSequenceEndsItsRounds) {
    node->setPosition(0.f, 0.f);
    // Here the stop comes from inside two nested containers, and both have to notice it: the
    // sequence must skip its last move and the repeat must not start again.
    node->runAction(RepeatForever::create(Sequence::make(MoveBy::create(0.1f, {10.f, 0.f}),
                                                         CallFunc::create([&] { node->stopAllActions(); }),
                                                         MoveBy::create(0.1f, {0.f, 10.f}))));
    frames(6);  // 0.1 s: the first move ends and the call-back runs in the same frame
    EXPECT_NEAR(node->getPositionX(), 10.f, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    // 0.5 s would hold more than two further rounds of 0.2 s, enough for a round played by mistake
    // to show.
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 10.f, 1e-3f) << "no new round";
    EXPECT_NEAR(node->getPositionY(), 0.f, 1e-3f) << "the rest of the round never plays";
    // A node whose actions are all gone must not stay behind as an entry in the manager.
    EXPECT_EQ(director->getActionManager().targetCount(), 0u);
}

TEST_F(ActionsTest, RemovingNodesAndReplacingTheSceneFromCallbacksIsSafe) {
    Node* parent = node->getParent();
    Node* victim = parent->addChild(Sprite::create("a.png"));
    victim->runAction(RepeatForever::create(RotateBy::create(0.1f, 10.f)));
    // Gives the victim a schedule besides its action, so both kinds of entry have to go when it is
    // removed.
    victim->schedule(
        "spin", [](float) {}, 0.f);
    // The call-back belongs to an action of `node`, which it removes while it runs. The move after
    // it gives the sequence something left to play, which must not touch the removed node.
    node->runAction(Sequence::make(CallFunc::create([&] {
                                       victim->removeFromParent();
                                       node->removeFromParent();  // removes the node running this
                                       director->replaceScene(Scene::create());
                                   }),
                                   MoveBy::create(1.f, {5.f, 0.f})));
    frames(1);
    // `parent` is only compared as an address here; the replaced scene may already be destroyed,
    // so it must not be dereferenced.
    EXPECT_NE(director->getRunningScene(), parent);
    frames(10);  // the removed nodes were destroyed with their actions and schedules
    EXPECT_EQ(director->getActionManager().targetCount(), 0u);
}

TEST_F(ActionsTest, CloneIsAFreshCopyThatHasNotStarted) {
    auto original = Sequence::make(MoveBy::create(0.5f, {10.f, 0.f}), MoveBy::create(0.5f, {0.f, 5.f}));
    // Copied before the original is handed over by std::move, after which `original` is empty.
    node->runAction(original->clone());
    node->runAction(std::move(original));
    // Both sequences last 1 s and run side by side, so their amounts add up: 2 x 10 = 20 and 2 x 5
    // = 10. Copies that shared their progress would miss these sums.
    frames(60);
    EXPECT_NEAR(node->getPositionX(), 20.f, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), 10.f, 1e-3f);
}

}  // namespace
