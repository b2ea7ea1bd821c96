// Bombs, catch-count levels and net levels, played through real taps and frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "base/StoredProgress.hpp"
#include "platform/headless/GameHost.hpp"
#include "play/PlayArea.hpp"

using namespace engine;

namespace {

// Selects which sprite array of the play area an index refers to: smallFish, bigFish or junk. The
// same index in two kinds means two different objects, so a case names both.
enum class Kind { Small, Big, Junk };
// The edge where a caught object re-enters. Either is only an expectation, met by Left or Right;
// None is what sideOf() returns when a position matches no spawn point.
enum class Side { Left, Right, Either, None };

// One object of a test case: which sprite to place, which way it faces, and the edge where it must
// re-enter once caught.
struct Obj {
    Kind kind;
    int index;
    bool flipped;
    Side comesBack;
};

class PlayModes : public ::testing::Test {
protected:
    // Stores the bomb stock and the mode flags before the screen opens, so the level starts with
    // them. Forgetting the sounds comes last, so that played() counts from the opened level and
    // not from the way there.
    void open(int level, int bombs = 3) {
        host.settings().setInt("globleBomb", bombs);
        // each mode's card has been seen: nothing holds the level's clock
        for (int i = 0; i < 3; ++i) host.settings().setBool(fmt("globleFlgMode_%d", i), true);
        ASSERT_TRUE(host.gotoScreen("play", level));
        area = host.screenAs<PlayArea>();
        ASSERT_NE(area, nullptr);
        forgetSounds();
    }

    // Maps a kind and index to the sprite. The index is not checked, so a case must stay within
    // its array.
    Sprite* sprite(Kind kind, int i) const {
        switch (kind) {
            case Kind::Small:
                return area->smallFish[i];
            case Kind::Big:
                return area->bigFish[i];
            case Kind::Junk:
                return area->junk[i];
        }
        return nullptr;
    }

    // Stops every swimmer and sets it far away from the water, each at its own place.
    void freezeAll() {
        float x = 3000.f;
        auto stop = [&x](Sprite* s) {
            s->stopAllActions();
            s->setPosition(x, 3000.f);
            x += 400.f;
        };
        for (Sprite* s : area->smallFish) stop(s);
        for (Sprite* s : area->bigFish) stop(s);
        for (Sprite* s : area->junk) stop(s);
    }

    // Stops the running actions before placing the sprite, because a swim still in progress would
    // carry it off again in the next frame. This matters even after freezeAll(): a caught object
    // re-enters at the edge, and a test may place it a second time.
    void put(Kind kind, int i, Vec2 at, bool flipped = false) {
        Sprite* s = sprite(kind, i);
        s->stopAllActions();
        s->setPosition(at);
        s->setFlippedX(flipped);
    }

    void tapAt(Vec2 p) { host.tapAndStep(p.x, p.y); }
    void tapBombButton() { tapAt(host.centreOf(area->bombButton())); }

    // Effects played since the level opened (or since the last forgetSounds()).
    int played(const std::string& file) {
        // The host's log is moved into m_sounds instead of being counted directly, so a second
        // played() in the same test still includes the earlier calls. The space after the file
        // name makes the whole name match, whatever arguments follow it in the logged call.
        for (std::string& call : host.audio().takeCalls()) m_sounds.push_back(std::move(call));
        return static_cast<int>(std::count_if(m_sounds.begin(), m_sounds.end(), [&](const std::string& call) {
            return call.rfind("playEffect " + file + " ", 0) == 0;
        }));
    }
    // Both places have to be emptied: calls still waiting in the host would otherwise be added to
    // the count by the next played().
    void forgetSounds() {
        host.audio().takeCalls();
        m_sounds.clear();
    }

    // Compares exactly, so it recognises an object only while it stands on its spawn point. Once
    // it has moved on, the answer is None, which is why tests ask right after the catch.
    Side sideOf(Vec2 p) const {
        for (Vec2 s : area->leftSpawns) {
            if (s == p) return Side::Left;
        }
        for (Vec2 s : area->rightSpawns) {
            if (s == p) return Side::Right;
        }
        return Side::None;
    }

    // Call this within a frame or so of the catch, before the object has left its spawn point. A
    // wrong side reports the object's index, since one case may hold several objects.
    void expectCameBack(const Obj& o) const {
        const Side side = sideOf(sprite(o.kind, o.index)->getPosition());
        if (o.comesBack == Side::Either) {
            EXPECT_TRUE(side == Side::Left || side == Side::Right) << "object " << o.index;
        } else {
            EXPECT_EQ(side, o.comesBack) << "object " << o.index;
        }
    }

    // Runs single frames until `done` holds; returns the number run, or -1 after `limit`.
    template <class F>
    int framesUntil(F done, int limit) {
        // The condition is checked after each frame, so one that already holds still costs a frame
        // and gives 1. The result is therefore at least 1 on success, and callers can assert that
        // it is greater than 0 to catch the -1 of a timeout.
        for (int n = 1; n <= limit; ++n) {
            host.frames(1);
            if (done()) return n;
        }
        return -1;
    }

    // Compares with a small tolerance, for positions reached through float arithmetic such as
    // moves and scaled design points. Spawn points and parked nodes are set directly and are
    // compared exactly instead.
    static void expectNear(Vec2 actual, Vec2 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f);
        EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    }

    // The resting width scale of the bomb button and of the full-size blast. Only the width
    // carries the Scale_XY factor; the tests compare the height with unitY() alone.
    float unitScaleX() const { return unitX() * Scale_XY; }

    GameHost host;
    // Set by open() and not deleted here. It belongs to the open play screen, so a test that runs
    // on to another screen must not use it afterwards.
    PlayArea* area = nullptr;
    // Every logged audio call since the last forgetSounds(), as collected by played().
    std::vector<std::string> m_sounds;
};

// ---------------------------------------------------------------------------------------------
// Bombs. Level index 5 is a plain level with no first-time popup.

constexpr int kBombLevel = 5;
const Vec2 kTarget{500.f, 200.f};
// Open only because freezeAll() has moved every object far away; a bomb thrown here hits nothing.
const Vec2 kOpenWater{800.f, 60.f};

struct BlastCase {
    const char* name;
    std::vector<Obj> objects;
    int score;  // +10 a small fish, +20 a big fish, +10 a junk
};

// Without this GoogleTest prints the raw bytes of the case. It is found by argument-dependent
// lookup, so it must stay in the same namespace as BlastCase.
void PrintTo(const BlastCase& c, std::ostream* os) {
    *os << c.name;
}

class BombBlast : public PlayModes, public ::testing::WithParamInterface<BlastCase> {};

// Places the case's objects on one point, throws a bomb there and waits for the score to change.
// Because all of them lie under the blast together, the first non-zero score must already be the
// full sum; a blast that took one object per frame would show a smaller number.
TEST_P(BombBlast, ScoresEverythingUnderItInOneFrameWithOneBang) {
    open(kBombLevel);
    freezeAll();
    for (const Obj& o : GetParam().objects) put(o.kind, o.index, kTarget, o.flipped);
    // as an earlier release by the hook leaves them
    for (Label* l : area->bigFishLabels) {
        // The stale text and red colour make the later checks for yellow, \"+20\" and \"+10\"
        // meaningful: they pass only if the blast sets both text and colour itself.
        l->setString("-15");
        l->setColor(Color3::red());
    }
    for (Label* l : area->junkLabels) {
        l->setString("-10");
        l->setColor(Color3::red());
    }

    tapBombButton();
    ASSERT_TRUE(area->bombArmed);
    tapAt(kTarget);
    // The stock drops from 3 to 2 at the throw, before anything is hit.
    EXPECT_EQ(storedInt("globleBomb"), 2);

    const int frame = framesUntil([&] { return area->score != 0; }, 150);
    ASSERT_GT(frame, 0) << "no hit";
    EXPECT_EQ(area->score, GetParam().score) << "every object is scored in the first frame of the blast";
    // the blast area reaches full size one second after the throw
    EXPECT_NEAR(frame, 59, 2);
    // The target is the level index times 20 plus 50, here 5 * 20 + 50 = 150, so the first case
    // shows 30/150.
    EXPECT_EQ(area->scoreLabel->getString(), fmt("%d/%d", GetParam().score, 5 * 20 + 50));
    // A hit disarms the bomb and stops the pulse, while a miss leaves both going. The scale is
    // checked as well, because stopping a pulse halfway would leave the button at an odd size.
    EXPECT_FALSE(area->bombArmed);
    EXPECT_EQ(area->bombButton()->getNumberOfRunningActions(), 0);
    EXPECT_EQ(area->bombButton()->getScaleX(), unitScaleX());
    for (const Obj& o : GetParam().objects) {
        expectCameBack(o);
        if (o.kind == Kind::Big) {
            EXPECT_EQ(area->bigFishLabels[o.index]->getString(), "+20");
            EXPECT_EQ(area->bigFishLabels[o.index]->getColor(), Color3::yellow());
        } else if (o.kind == Kind::Junk) {
            EXPECT_EQ(area->junkLabels[o.index]->getString(), "+10");
            EXPECT_EQ(area->junkLabels[o.index]->getColor(), Color3::yellow());
        } else {
            EXPECT_EQ(area->fishLabels[o.index]->getString(), "+10");
        }
    }
    // Long enough for the whole blast to pass, so a second hit or a second bang would show up in
    // the checks below.
    host.wait(3.0);
    EXPECT_EQ(area->score, GetParam().score) << "the bomb explodes once";
    EXPECT_EQ(played("bomb.mp3"), 1);
    EXPECT_EQ(storedInt("globleBomb"), 2);
}

// The expected sums are 10 + 10 + 10 = 30, 10 + 10 + 20 + 20 = 60 and 20 + 10 + 10 = 40. Big fish
// and junk count in the player's favour here, although the net charges for both.
INSTANTIATE_TEST_SUITE_P(Objects, BombBlast,
                         ::testing::Values(BlastCase{"TwoFishAndAJunk",
                                                     {{Kind::Small, 0, false, Side::Right},
                                                      {Kind::Small, 1, false, Side::Left},
                                                      {Kind::Junk, 0, false, Side::Either}},
                                                     30},
                                           BlastCase{"FlippedFishAndTheSwimmingBigFish",
                                                     {{Kind::Small, 2, true, Side::Left},
                                                      {Kind::Small, 5, true, Side::Right},
                                                      {Kind::Big, 0, true, Side::Right},
                                                      {Kind::Big, 1, false, Side::Left}},
                                                     60},
                                           BlastCase{"CrossingBigFishAndJunk",
                                                     {{Kind::Big, 4, false, Side::Either},
                                                      {Kind::Junk, 2, false, Side::Either},
                                                      {Kind::Junk, 3, true, Side::Either}},
                                                     40}),
                         [](const auto& info) { return std::string(info.param.name); });

// Follows the stock through two misses, 3 to 2 to 1. The second throw needs no press of the
// button, as the first miss leaves the bomb armed.
TEST_F(PlayModes, BombOnOpenWaterStaysArmedAndTheNextThrowSpendsAnother) {
    open(kBombLevel);
    freezeAll();
    tapBombButton();
    EXPECT_NE(area->bombHint->getPosition(), kParked) << "first use shows the hint";
    tapAt(kOpenWater);
    EXPECT_EQ(area->bombHint->getPosition(), kParked) << "the throw takes the hint away";
    EXPECT_EQ(storedInt("globleBomb"), 2);
    // The stored stock changes with the tap, but the label is checked only after a further frame.
    host.frames(1);
    EXPECT_EQ(area->bombLabel->getString(), "2");

    // Waits until the blast has run out, since another throw is accepted only when it has no
    // running action.
    host.wait(3.2);
    EXPECT_EQ(area->bombBlast->getNumberOfRunningActions(), 0);
    EXPECT_TRUE(area->bombArmed);
    EXPECT_EQ(area->bombButton()->getNumberOfRunningActions(), 1) << "the button keeps pulsing";
    EXPECT_EQ(area->score, 0);
    EXPECT_EQ(played("bomb.mp3"), 0);

    tapAt(kOpenWater);
    EXPECT_EQ(storedInt("globleBomb"), 1);
    EXPECT_GT(area->bombBlast->getNumberOfRunningActions(), 0);
}

TEST_F(PlayModes, BombBlastIsBlockedWhileInFlight) {
    open(kBombLevel);
    freezeAll();
    tapBombButton();
    tapAt(kOpenWater);
    // One second of growing plus half of the full-size second: the blast is still busy at this
    // point.
    host.wait(1.5);
    // A different spot in the water, (500, 60), so the refusal cannot depend on tapping the same
    // point again.
    tapAt(kOpenWater + Vec2(-300.f, 0.f));
    tapBombButton();
    EXPECT_EQ(storedInt("globleBomb"), 2) << "neither a second throw nor the button while the blast is busy";
    EXPECT_TRUE(area->bombArmed);
}

// The blast keeps looking for objects after it has reached full size, not just in the frame when
// it gets there. The fish is therefore kept out until the blast is fully grown and has been empty
// for half a second.
TEST_F(PlayModes, FishSwimmingIntoTheFullSizeBlastIsHit) {
    open(kBombLevel);
    freezeAll();
    tapBombButton();
    tapAt(kTarget);
    const int grown = framesUntil([&] { return area->bombBlast->getScaleX() == unitScaleX(); }, 90);
    ASSERT_GT(grown, 0);
    const Rect blast = area->bombBlast->getBoundingBox();
    Sprite* fish = area->smallFish[3];
    const float halfWidth = fish->getBoundingBox().size.width / 2.f;
    // half a second into the full-size second, the fish swims in from the left
    host.wait(0.5);
    EXPECT_EQ(area->score, 0);
    // The fish starts with its right edge 40 points left of the blast. At 200 points in 0.3 s it
    // covers that gap in about 0.06 s, well inside the half second that the blast still has.
    fish->setPosition(blast.getMinX() - halfWidth - 40.f, blast.getMidY());
    fish->runAction(MoveBy::create(0.3f, Vec2(200.f, 0.f)));
    const int hit = framesUntil([&] { return area->score != 0; }, 40);
    ASSERT_GT(hit, 0) << "the fish was not hit";
    EXPECT_EQ(area->score, 10);
    EXPECT_FALSE(area->bombArmed);
}

TEST_F(PlayModes, BombButtonTwiceDisarmsAndSpendsNothing) {
    open(kBombLevel);
    freezeAll();
    tapBombButton();
    ASSERT_TRUE(area->bombArmed);
    // Disarming in the middle of a pulse shows that the button's scale is put back explicitly and
    // not just left where the animation stopped.
    host.wait(0.3);  // mid-pulse
    tapBombButton();
    EXPECT_FALSE(area->bombArmed);
    // Arming costs nothing; a bomb is spent only by a throw.
    EXPECT_EQ(storedInt("globleBomb"), 3);
    EXPECT_EQ(area->bombButton()->getNumberOfRunningActions(), 0);
    EXPECT_EQ(area->bombButton()->getScaleX(), unitScaleX());
    EXPECT_EQ(area->bombButton()->getScaleY(), unitY());
    EXPECT_EQ(area->bombHint->getPosition(), kParked);
    EXPECT_EQ(area->bombHint->getNumberOfRunningActions(), 0);
    EXPECT_TRUE(storedBool("globleFlgBomb"));

    // the hint is shown once only; a cast works again once disarmed
    tapBombButton();
    EXPECT_TRUE(area->bombArmed);
    EXPECT_EQ(area->bombHint->getPosition(), kParked);
    tapBombButton();
    tapAt(kOpenWater);
    // A running hook means the tap became a cast, so the bomb really was disarmed.
    EXPECT_GT(area->flyingHook->getNumberOfRunningActions(), 0);
}

// What a touch on an empty bomb button may not change: every other button, as a player sees it.
struct ButtonLook {
    Vec2 position;
    float scaleX;
    float scaleY;
    int opacity;
    int actions;
    // Lets whole vectors of looks be compared with EXPECT_EQ. Exact float comparison is right
    // here, because an untouched button keeps the very same values.
    bool operator==(const ButtonLook& o) const {
        return position == o.position && scaleX == o.scaleX && scaleY == o.scaleY && opacity == o.opacity &&
               actions == o.actions;
    }
};

// Takes a snapshot in a fixed order, so that two calls can be compared element by element. The
// bomb button is left out because it is the one being touched.
std::vector<ButtonLook> otherButtons(const PlayArea& area) {
    std::vector<Sprite*> buttons{area.backButton, area.videoButton};
    for (Sprite* b : area.hudButtons) {
        if (b != area.bombButton()) buttons.push_back(b);
    }
    for (Sprite* b : area.lockButtons) buttons.push_back(b);
    std::vector<ButtonLook> looks;
    for (const Sprite* b : buttons) {
        looks.push_back({b->getPosition(), b->getScaleX(), b->getScaleY(), b->getOpacity(),
                         static_cast<int>(b->getNumberOfRunningActions())});
    }
    return looks;
}

// The parameter is the stored bomb stock at the start of the level, zero or below.
class EmptyStock : public PlayModes, public ::testing::WithParamInterface<int> {
protected:
    Node* hintLine(const char* name) const { return area->noBombHint->getChildByName(name); }
    // Being visible is not enough, since a parked hint lies out of view. Opacity is not
    // considered, so the hint counts as shown from the first moment of its fade-in.
    bool hintShown() const {
        return area->noBombHint->isVisible() && area->noBombHint->getPosition() != kParked;
    }
};

// Follows one showing of the hint from the touch to its end. The other buttons are compared with
// the snapshot after the touch, after a tap on the hint and after the fade, so a change at any of
// these stages is caught.
TEST_P(EmptyStock, ButtonShowsAHintThatFadesAndArmsNothing) {
    open(kBombLevel, GetParam());
    const std::vector<ButtonLook> before = otherButtons(*area);
    ASSERT_FALSE(hintShown());
    tapBombButton();
    EXPECT_FALSE(area->bombArmed);
    EXPECT_EQ(area->bombButton()->getNumberOfRunningActions(), 0);
    EXPECT_EQ(played("Wrong_tap.wav"), 1);
    EXPECT_FALSE(storedBool("globleFlgBomb")) << "the first-use hint is not used up";
    EXPECT_EQ(area->bombHint->getPosition(), kParked);
    // The stock is left as it was: a stored -2 stays -2 and is not corrected to 0.
    EXPECT_EQ(storedInt("globleBomb"), GetParam());
    EXPECT_EQ(otherButtons(*area), before);

    // by the button, on screen, both lines, fully shown after its fade-in
    ASSERT_TRUE(hintShown());
    host.wait(0.3);
    const Rect hint = host.worldBox(area->noBombHint);
    const Rect button = host.worldBox(area->bombButton());
    // The hint's left edge meets the button's right edge, and the two checks below require the
    // button's middle to lie within the hint's height.
    EXPECT_NEAR(hint.getMinX(), button.getMaxX(), 2.f);
    EXPECT_GE(button.getMidY(), hint.getMinY());
    EXPECT_LE(button.getMidY(), hint.getMaxY());
    EXPECT_GE(hint.getMinX(), 0.f);
    EXPECT_LE(hint.getMaxX(), host.windowWidth());
    EXPECT_EQ(area->noBombHint->getOpacity(), 255);
    for (const char* name : {"noBombHint.title", "noBombHint.video"}) {
        ASSERT_NE(hintLine(name), nullptr) << name;
        EXPECT_TRUE(hintLine(name)->isVisible()) << name;
        EXPECT_EQ(hintLine(name)->getOpacity(), 255) << name;
    }
    EXPECT_EQ(dynamic_cast<Label*>(hintLine("noBombHint.title"))->getString(), "No bombs left!");

    // it takes no touch: one on it reaches the play area's own handler, and it fades on
    const Vec2 on{hint.getMidX(), hint.getMidY()};
    tapAt(on);
    EXPECT_EQ(location, on);
    EXPECT_TRUE(hintShown());
    EXPECT_EQ(otherButtons(*area), before);

    // gone by itself, parked again, and the water tap casts, as nothing is armed
    host.wait(2.5);
    EXPECT_FALSE(hintShown());
    EXPECT_EQ(area->noBombHint->getNumberOfRunningActions(), 0);
    EXPECT_EQ(area->noBombHint->getOpacity(), 0);
    EXPECT_EQ(otherButtons(*area), before);
    tapAt(kOpenWater);
    EXPECT_GT(area->flyingHook->getNumberOfRunningActions(), 0);
    EXPECT_EQ(storedInt("globleBomb"), GetParam());
}

// The second touch must restart the one existing hint. A second node, or a second action on the
// same node, would let the first fade hide the hint while it should still show.
TEST_P(EmptyStock, ASecondTouchWhileShownStartsTheHintOver) {
    open(kBombLevel, GetParam());
    tapBombButton();
    host.wait(1.5);
    tapBombButton();
    // Counts by name among the play area's children, so a hint added again instead of reused would
    // give 2.
    EXPECT_EQ(std::count_if(area->getChildren().begin(), area->getChildren().end(),
                            [](const Node* n) { return n->getName() == "noBombHint"; }),
              1);
    EXPECT_EQ(area->noBombHint->getNumberOfRunningActions(), 1);
    for (const Node* line : area->noBombHint->getChildren()) EXPECT_EQ(line->getNumberOfRunningActions(), 1);
    // the first showing would be gone by now; the second still shows
    host.wait(1.5);
    EXPECT_TRUE(hintShown());
    EXPECT_EQ(area->noBombHint->getOpacity(), 255);
    // Now 2.7 s after the second touch. With the check above, this places the end of a showing
    // between 1.5 s and 2.7 s after its touch.
    host.wait(1.2);
    EXPECT_FALSE(hintShown());
    EXPECT_FALSE(area->bombArmed);
}

TEST_P(EmptyStock, WithTheVideoOfferClosedOnlyTheFirstLineShows) {
    open(kBombLevel, GetParam());
    // The button's opacity alone marks the offer as closed; nothing else is set here. The last
    // check makes sure that the hint leaves this mark in place.
    area->videoButton->setOpacity(100);  // a reward was earned in this level
    tapBombButton();
    host.wait(0.3);
    EXPECT_TRUE(hintShown());
    EXPECT_TRUE(hintLine("noBombHint.title")->isVisible());
    EXPECT_FALSE(hintLine("noBombHint.video")->isVisible());
    EXPECT_EQ(area->videoButton->getOpacity(), 100);
}

// The negative value makes sure that empty means zero or less, not exactly zero.
INSTANTIATE_TEST_SUITE_P(ZeroAndBelow, EmptyStock, ::testing::Values(0, -2));

// With one bomb left, an armed bomb that misses leaves the bomb armed over an empty stock.
enum class NextTouch { Water, BombButton };

class SpentStock : public PlayModes, public ::testing::WithParamInterface<NextTouch> {};

// Spends the only bomb on a miss, which gives the one state where the bomb is armed with a stock
// of 0. Either next touch must then end it in the same way: a wrong-tap sound, no throw, and the
// button back at rest.
TEST_P(SpentStock, ArmedBombThrowsNothingAndDisarms) {
    open(kBombLevel, 1);
    freezeAll();
    tapBombButton();
    tapAt(kOpenWater);
    EXPECT_EQ(storedInt("globleBomb"), 0);
    host.wait(3.2);
    ASSERT_TRUE(area->bombArmed) << "a miss leaves the bomb armed";
    ASSERT_EQ(area->bombBlast->getNumberOfRunningActions(), 0);
    // From here on the wrong-tap count covers only the touch under test.
    forgetSounds();

    if (GetParam() == NextTouch::Water) {
        tapAt(kOpenWater);
    } else {
        tapBombButton();
    }
    EXPECT_EQ(storedInt("globleBomb"), 0) << "the stock never goes below 0";
    EXPECT_FALSE(area->bombArmed);
    EXPECT_EQ(area->bombBlast->getNumberOfRunningActions(), 0) << "nothing thrown";
    EXPECT_EQ(area->bombSprite->getNumberOfRunningActions(), 0);
    EXPECT_EQ(area->bombButton()->getNumberOfRunningActions(), 0);
    EXPECT_EQ(area->bombButton()->getScaleX(), unitScaleX());
    EXPECT_EQ(area->bombButton()->getScaleY(), unitY());
    EXPECT_EQ(area->bombHint->getPosition(), kParked);
    EXPECT_EQ(played("Wrong_tap.wav"), 1);
    host.frames(1);
    EXPECT_EQ(area->bombLabel->getString(), "0");

    // disarmed: the next water tap casts the line
    host.wait(0.5);
    tapAt(kOpenWater);
    EXPECT_GT(area->flyingHook->getNumberOfRunningActions(), 0);
    EXPECT_EQ(storedInt("globleBomb"), 0);
}

INSTANTIATE_TEST_SUITE_P(NextTouch, SpentStock, ::testing::Values(NextTouch::Water, NextTouch::BombButton),
                         [](const auto& info) {
                             return std::string(info.param == NextTouch::Water ? "TapInTheWater"
                                                                               : "TapOnTheBombButton");
                         });

// ---------------------------------------------------------------------------------------------
// Catch-count levels.

const Vec2 kCastPoint{600.f, 250.f};

class CatchCount : public PlayModes {
protected:
    // The index in smallFish of the fish to catch now. It moves on as soon as that fish lands, so
    // a test that needs the old target must read it before the cast.
    int wanted() const { return area->targetOrder[area->targetCursor]; }

    // Both parts have to be at rest before the next tap can be relied on to start a new cast.
    bool rodsIdle() const {
        return area->rope->getNumberOfRunningActions() == 0 &&
               area->flyingHook->getNumberOfRunningActions() == 0;
    }
    void untilRodsIdle() {
        ASSERT_GT(framesUntil([&] { return rodsIdle(); }, 200), 0) << "rods stay busy";
    }

    // One cast that lands the wanted fish, placed where the hook arrives.
    void landWanted() {
        // The count is taken before the cast and must drop by exactly one. That happens while the
        // hook is still out, so the helper also waits for the rods; otherwise the next call's tap
        // would come too early.
        const int left = area->targetsLeft;
        put(Kind::Small, wanted(), kCastPoint);
        tapAt(kCastPoint);
        ASSERT_GT(framesUntil([&] { return area->targetsLeft == left - 1; }, 60), 0) << "not landed";
        untilRodsIdle();
    }
};

TEST_F(CatchCount, OrderIsAPermutationAndTheIconShowsItsFirst) {
    open(4);
    // Sorts a copy, as the play area still needs its own order. A sorted result of 0 to 7 proves
    // that each fish occurs exactly once.
    std::array<int, 8> sorted = area->targetOrder;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::array<int, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(area->targetIcon->getPictureFile(), fmt("fish_%d.png", area->targetOrder[0]));
    // The number of targets is half the level index plus 5, so level 4 starts with 4 / 2 + 5 = 7.
    EXPECT_EQ(area->targetLabel->getString(), "7");
}

struct BlockCase {
    int level;
    // In design coordinates, converted with designPos() before comparing. It differs between the
    // two levels, so each case carries its own point.
    Vec2 releasePoint;
};

class CatchCountRelease : public CatchCount, public ::testing::WithParamInterface<BlockCase> {};

// A cast is used up by the first object it touches. Once the wrong fish has been touched, the
// wanted one is held on the hook in every frame and still must not land; the next cast then shows
// that the block ended with the old one.
TEST_P(CatchCountRelease, NonWantedFishFirstBlocksTheTargetForThatCast) {
    open(GetParam().level);
    freezeAll();
    const int t = wanted();
    // Gives a different fish within 0 to 7, for example 1 when the wanted one is 6.
    const int other = (t + 3) % 8;
    put(Kind::Small, other, kCastPoint);
    tapAt(kCastPoint);
    ASSERT_GT(framesUntil([&] { return area->castCatches == 1; }, 60), 0) << "the other fish was not touched";
    EXPECT_EQ(played("Wrong_tap.wav"), 1);
    // the wanted fish now rides along with the hook for the rest of the cast
    for (int n = 0; n < 110; ++n) {
        // Moved before each frame, so that the fish sits on the hook whenever the frame looks for
        // a touch.
        area->smallFish[t]->setPosition(area->flyingHook->getPosition());
        host.frames(1);
    }
    EXPECT_EQ(area->targetsLeft, GetParam().level / 2 + 5);
    EXPECT_EQ(area->score, 0) << "letting go costs nothing";
    // Still 1, counted from the start of the level: the blocked target adds no sound of its own.
    EXPECT_EQ(played("Wrong_tap.wav"), 1);
    expectNear(area->smallFish[other]->getPosition(),
               designPos(GetParam().releasePoint.x, GetParam().releasePoint.y));
    EXPECT_TRUE(area->smallFish[other]->isVisible());

    // the next cast lands it
    untilRodsIdle();
    // Clears the released fish away, so that it cannot be touched first and block this cast too.
    area->smallFish[other]->setPosition(3000.f, 3000.f);
    landWanted();
    EXPECT_EQ(area->targetsLeft, GetParam().level / 2 + 4);
}

INSTANTIATE_TEST_SUITE_P(Levels, CatchCountRelease,
                         ::testing::Values(BlockCase{4, {296.f, 300.f}}, BlockCase{12, {308.f, 300.f}}));

class CatchCountShared : public CatchCount, public ::testing::WithParamInterface<Kind> {};

// The hook is sent to empty water first, and both objects are put on it between two frames, so
// neither has a head start. The other object has the lower index where possible, so a plain scan
// in index order would pick it and fail the test.
TEST_P(CatchCountShared, TheWantedFishWinsAFrameItSharesWithAnotherObject) {
    open(4);
    freezeAll();
    const int t = wanted();
    // index 0 of each kind is scanned first, unless it is the wanted fish itself
    const int other = (GetParam() == Kind::Small && t == 0) ? 1 : 0;
    tapAt(kCastPoint);
    host.wait(0.6);  // the hook waits at the point
    ASSERT_EQ(area->castCatches, 0);
    const Vec2 hook = area->flyingHook->getPosition();
    put(GetParam(), other, hook);
    put(Kind::Small, t, hook);
    host.frames(1);
    EXPECT_EQ(area->targetsLeft, 6) << "landed in the frame both touch the hook";
    EXPECT_EQ(area->castCatches, 1);
    host.wait(2.0);
    EXPECT_EQ(played("Wrong_tap.wav"), 0);
    EXPECT_EQ(area->castCatches, 1);
    // An exact match shows that the other object was neither carried along nor sent back to the
    // edge.
    EXPECT_EQ(sprite(GetParam(), other)->getPosition(), hook) << "the other object stays in the water";
    EXPECT_TRUE(sprite(GetParam(), other)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Kinds, CatchCountShared, ::testing::Values(Kind::Small, Kind::Big, Kind::Junk),
                         [](const auto& info) {
                             return std::string(info.param == Kind::Small ? "SmallFish"
                                                : info.param == Kind::Big ? "BigFish"
                                                                          : "Junk");
                         });

// Landing a fish names the next target at once, while the hook is still on its way back. The new
// target rides on the hook for 100 frames and must neither land nor count as a wrong touch, as
// this cast already has its catch.
TEST_F(CatchCount, ReturningHookCannotLandTheNewTarget) {
    open(4);
    freezeAll();
    const int first = wanted();
    put(Kind::Small, first, kCastPoint);
    tapAt(kCastPoint);
    ASSERT_GT(framesUntil([&] { return area->targetsLeft == 6; }, 60), 0);
    const int next = wanted();
    ASSERT_NE(next, first);
    EXPECT_EQ(area->targetIcon->getPictureFile(), fmt("fish_%d.png", next));
    EXPECT_EQ(area->targetLabel->getString(), "6");
    for (int n = 0; n < 100; ++n) {
        area->smallFish[next]->setPosition(area->flyingHook->getPosition());
        host.frames(1);
    }
    EXPECT_EQ(area->targetsLeft, 6);
    EXPECT_EQ(wanted(), next);
    EXPECT_EQ(played("Wrong_tap.wav"), 0);
}

struct DropCase {
    int level;
    Vec2 intoBoat;  // where the landed fish's hook image ends, in the hook's space
};

class CatchCountLanding : public CatchCount, public ::testing::WithParamInterface<DropCase> {};

// Two things happen on a landing. The fish itself re-enters at the edge straight away, while its
// picture on the hook, fishIcons, is pulled into the boat and then hidden.
TEST_P(CatchCountLanding, LandedFishIsPulledIntoTheBoat) {
    open(GetParam().level);
    freezeAll();
    const int t = wanted();
    put(Kind::Small, t, kCastPoint);
    tapAt(kCastPoint);
    ASSERT_GT(framesUntil([&] { return area->castCatches == 1; }, 60), 0);
    EXPECT_EQ(area->score, 0) << "landings do not score in these levels";
    EXPECT_NE(sideOf(area->smallFish[t]->getPosition()), Side::None) << "the fish re-entered at the edge";
    host.wait(1.4);
    expectNear(area->fishIcons[t]->getPosition(), GetParam().intoBoat);
    EXPECT_FALSE(area->fishIcons[t]->isVisible());
    EXPECT_EQ(played("particle_SFX.mp3"), 1);
    EXPECT_EQ(played("water_drop.mp3"), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, CatchCountLanding,
                         ::testing::Values(DropCase{4, {110.f, 10.f}}, DropCase{6, {110.f, 10.f}},
                                           DropCase{12, {90.f, -40.f}}, DropCase{20, {90.f, -40.f}}));

TEST_F(CatchCount, NinthTargetComesFromAFreshOrder) {
    open(12);  // eleven targets
    freezeAll();
    // A copy, because the play area replaces its order once all eight entries are used.
    const std::array<int, 8> firstOrder = area->targetOrder;
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(wanted(), firstOrder[n]);
        landWanted();
    }
    // 12 / 2 + 5 = 11 targets, less the 8 landed. The cursor has wrapped to 0 together with the
    // new order.
    EXPECT_EQ(area->targetsLeft, 3);
    EXPECT_EQ(area->targetCursor, 0);
    std::array<int, 8> sorted = area->targetOrder;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::array<int, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_NE(area->targetOrder, firstOrder) << "a new order is drawn";
    EXPECT_EQ(area->targetIcon->getPictureFile(), fmt("fish_%d.png", area->targetOrder[0]));
    landWanted();
    EXPECT_EQ(area->targetsLeft, 2);
}

TEST_F(CatchCount, LandingEveryTargetGivesTheFullResult) {
    open(4);
    freezeAll();
    for (int n = 0; n < 7; ++n) landWanted();
    EXPECT_EQ(area->targetsLeft, 0);
    // Gives the end of the level up to 480 frames. Only the host is asked from here on, since the
    // play screen goes away when the next one opens.
    for (int n = 0; n < 8 * 60 && host.screenName() != "LevelComplete"; ++n) host.frames(1);
    EXPECT_EQ(host.screenName(), "LevelComplete");
    // 4 / 2 + 8 = 10, which is the seven landed fish plus three.
    EXPECT_EQ(SCORE, 4 / 2 + 8);
}

// ---------------------------------------------------------------------------------------------
// Net levels. Level index 16 is a net level with no first-time popup.

constexpr int kNetLevel = 16;
const Vec2 kNetPoint{600.f, 220.f};

class Net : public PlayModes {
protected:
    // Waits out a whole throw. The assertion makes sure that the net is really at rest, so the
    // next tap starts a new throw.
    void throwAndIdle(Vec2 at) {
        tapAt(at);
        host.wait(2.7);
        ASSERT_EQ(area->openNet->getNumberOfRunningActions(), 0);
    }
};

// The net takes one object per frame, small fish before big fish and the lower index first. The
// objects are placed in the opposite order, so the result cannot come from the order of placing.
TEST_F(Net, LowerIndexFirstOneObjectAFrame) {
    open(kNetLevel);
    freezeAll();
    tapAt(kNetPoint);
    host.wait(0.4);  // the net is wide and still flying
    // Checks the precondition: below this width the net catches nothing, and the frames counted
    // below would be the wrong ones.
    ASSERT_GE(area->thrownNet->getScaleX(), 0.3f * unitX());
    // all three come under the flying net in the same frame
    const Vec2 under = area->thrownNet->getPosition();
    put(Kind::Big, 0, under);
    put(Kind::Small, 5, under);
    put(Kind::Small, 2, under);
    std::vector<int> scores;
    for (int n = 0; n < 3; ++n) {
        // Records the change in each frame, not the total, so the order of the catches can be read
        // from the list: 10, 10, -20.
        const int before = area->score;
        host.frames(1);
        scores.push_back(area->score - before);
        if (n == 0) {
            EXPECT_EQ(sideOf(area->smallFish[5]->getPosition()), Side::None) << "fish 5 waits its turn";
        }
    }
    // consecutive frames: small fish 2, then 5, then the big fish
    EXPECT_EQ(scores, (std::vector<int>{10, 10, -20}));
    host.frames(1);
    EXPECT_TRUE(area->netFishIcons[2]->isVisible());
    EXPECT_TRUE(area->netFishIcons[5]->isVisible());
    EXPECT_TRUE(area->netBigFishIcons[0]->isVisible());
    EXPECT_EQ(played("particle_SFX.mp3"), 3);
}

TEST_F(Net, NoSweepWhileTheNetIsNarrowerThanThreeTenths) {
    open(kNetLevel);
    freezeAll();
    throwAndIdle(kOpenWater);  // from now on every throw starts from scale 0
    ASSERT_EQ(area->thrownNet->getScaleX(), 0.f);
    tapAt(kNetPoint);
    int netted = -1;
    for (int n = 0; n < 50 && netted < 0; ++n) {
        const float before = area->thrownNet->getScaleX();
        // Keeps the fish under the net in every frame, so that the net's width is the only thing
        // that can delay the catch.
        area->smallFish[1]->setPosition(area->thrownNet->getPosition());
        host.frames(1);
        if (area->score != 0) {
            netted = n;
            EXPECT_GE(area->thrownNet->getScaleX(), 0.3f * unitX());
            // Together with the check above this brackets the limit: too narrow before the frame,
            // wide enough after it.
            EXPECT_LT(before, 0.3f * unitX()) << "netted at the first wide-enough frame";
        }
    }
    // Fails both for -1, when nothing was netted, and for 0, when the fish was taken in the very
    // first frame.
    EXPECT_GT(netted, 0);
}

struct NetCase {
    Obj object;
    int change;
    const char* label;
    Color3 colour;
    float rise;  // seconds the pop-up takes to rise 50 points before it hides
};

// Keeps the output readable in place of raw bytes. Like the one for BlastCase, it has to share the
// namespace of its type.
void PrintTo(const NetCase& c, std::ostream* os) {
    *os << "object " << static_cast<int>(c.object.kind) << "." << c.object.index << " change " << c.change;
}

class NetCatch : public Net, public ::testing::WithParamInterface<NetCase> {};

// Follows one netted object through its score, its pop-up label and its picture in the net. The
// waits add up to 3.1 s after the catch, whatever the rise time, so the last checks come just
// after the picture's 3 s.
TEST_P(NetCatch, ScoresShowsThePictureAndComesBackAtTheEdge) {
    const NetCase& c = GetParam();
    open(kNetLevel);
    freezeAll();
    put(c.object.kind, c.object.index, kNetPoint, c.object.flipped);
    tapAt(kNetPoint);
    ASSERT_GT(framesUntil([&] { return area->score != 0; }, 60), 0);
    EXPECT_EQ(area->score, c.change);
    // The target is 16 * 20 + 50 = 370, so a big fish shows -20/370: the score may go below zero.
    EXPECT_EQ(area->scoreLabel->getString(), fmt("%d/%d", c.change, kNetLevel * 20 + 50));
    Label* label = c.object.kind == Kind::Small ? area->fishLabels[c.object.index]
                   : c.object.kind == Kind::Big ? area->bigFishLabels[c.object.index]
                                                : area->junkLabels[c.object.index];
    Sprite* picture = c.object.kind == Kind::Small ? area->netFishIcons[c.object.index]
                      : c.object.kind == Kind::Big ? area->netBigFishIcons[c.object.index]
                                                   : area->netJunkIcons[c.object.index];
    EXPECT_EQ(label->getString(), c.label);
    EXPECT_EQ(label->getColor(), c.colour);
    EXPECT_EQ(area->starBurst->getPosition(), kNetPoint);
    host.frames(1);
    EXPECT_TRUE(picture->isVisible());
    expectCameBack(c.object);
    host.wait(c.rise - 0.1);
    EXPECT_TRUE(label->isVisible()) << "still rising";
    // A tenth of a second before the end, a 0.5 s rise has covered 50 * 0.4 / 0.5 = 40 points and
    // a 1 s rise 45. The tolerance allows for the frames not meeting that moment exactly.
    EXPECT_NEAR(label->getPositionY(), kNetPoint.y + 50.f * (c.rise - 0.1f) / c.rise, 3.f);
    // Passes the end of the rise by a tenth of a second, when the label must be hidden and parked
    // again.
    host.wait(0.2);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(label->getPosition(), kParked);
    host.wait(3.0 - c.rise);
    EXPECT_FALSE(picture->isVisible()) << "the picture shows for 3 s";
    EXPECT_EQ(area->score, c.change) << "netted once";
    EXPECT_EQ(played("particle_SFX.mp3"), 1);
    EXPECT_EQ(played("water_drop.mp3"), 0);
}

// Small fish 0, 1 and 2 face the other way than in the BombBlast cases and come back at the
// opposite edge, so the two suites together cover both directions for them.
INSTANTIATE_TEST_SUITE_P(
    Objects, NetCatch,
    ::testing::Values(NetCase{{Kind::Small, 0, true, Side::Left}, 10, "+10", Color3::yellow(), 0.5f},
                      NetCase{{Kind::Small, 1, true, Side::Right}, 10, "+10", Color3::yellow(), 0.5f},
                      NetCase{{Kind::Small, 2, false, Side::Right}, 10, "+10", Color3::yellow(), 0.5f},
                      NetCase{{Kind::Small, 3, false, Side::Left}, 10, "+10", Color3::yellow(), 0.5f},
                      NetCase{{Kind::Small, 4, false, Side::Right}, 10, "+10", Color3::yellow(), 0.5f},
                      NetCase{{Kind::Small, 6, true, Side::Right}, 10, "+10", Color3::yellow(), 0.5f},
                      NetCase{{Kind::Small, 7, false, Side::Right}, 10, "+10", Color3::yellow(), 0.5f},
                      NetCase{{Kind::Big, 0, true, Side::Right}, -20, "-20", Color3::red(), 1.f},
                      NetCase{{Kind::Big, 1, false, Side::Left}, -20, "-20", Color3::red(), 1.f},
                      NetCase{{Kind::Big, 3, false, Side::Either}, -20, "-20", Color3::red(), 1.f},
                      NetCase{{Kind::Junk, 1, false, Side::Either}, -10, "-10", Color3::red(), 1.f}),
    [](const auto& info) {
        const Obj& o = info.param.object;
        // Builds names such as Small0Flipped or Big1. GoogleTest needs them to be unique within
        // the suite, so a further case with the same kind, index and direction would clash.
        const char* kind = o.kind == Kind::Small ? "Small" : o.kind == Kind::Big ? "Big" : "Junk";
        return std::string(kind) + std::to_string(o.index) + (o.flipped ? "Flipped" : "");
    });

}  // namespace
