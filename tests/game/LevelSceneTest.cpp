/*
 * Drives the level map through a simulated host and checks which levels open, which page shows,
 * and how arrows, swipes and the back controls move the player. Tests that need progress store
 * star ratings before calling levels(), because the locks and the opening page are expected to
 * reflect them. The current page is read from the arrows' opacities, 256 minus the page for next
 * and 250 plus the page for previous, and from the strip's x, which moves 1024 left per page. Taps
 * and swipes then go in through the host, and the sounds played, whichLevel and the screen name
 * tell what they did.
 */
#include <map>
#include <string>

#include "ScreensFixture.hpp"
#include "engine/Engine.hpp"
#include "screens/LevelScene.hpp"

using namespace engine;

namespace {

// Design x of level index 0, 9 and 10 on the five-page strip.
constexpr float kLevel0X = 60.64f;
// Past the 1024-wide first page, so index 10 is the first level found on page 2: with the strip
// shifted by -1024 it stands at 57.07.
constexpr float kLevel10X = 1081.07f;

class LevelSceneTest : public ScreensFixture {
protected:
    // Store any ratings before calling this. The result is null if the map is not the current
    // screen, and without the extra frame the strip would not yet stand on its opening page.
    LevelScene* levels() {
        open("levels");
        host().frames(1);  // the opening page's instant move
        return host().screenAs<LevelScene>();
    }
    // Opacity doubles as state on this screen: 255 or 100 tells an open level from a locked one,
    // and on the arrows it encodes the page number.
    int opacity(const std::string& name) { return node(name)->getOpacity(); }
    std::string level(int i) { return "levelButtons." + std::to_string(i); }
};

TEST_F(LevelSceneTest, FreshProgressOpensOnlyLevelOneOnPageOne) {
    LevelScene* screen = levels();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(opacity(level(0)), 255);
    for (int i = 1; i < 50; ++i) EXPECT_EQ(opacity(level(i)), 100) << i;
    // Three stars for each of the 50 levels, so level i owns indexes 3i to 3i + 2.
    for (int k = 0; k < 150; ++k) EXPECT_FALSE(node("earnedStars." + std::to_string(k))->isVisible()) << k;
    EXPECT_EQ(opacity("nextArrow"), 255);
    EXPECT_EQ(opacity("previousArrow"), 251);
    EXPECT_FLOAT_EQ(node("strip")->getPositionX(), 0.f);
    EXPECT_EQ(static_cast<Label*>(node("levelNumbers.0"))->getString(), "1");
    EXPECT_EQ(static_cast<Label*>(node("levelNumbers.49"))->getString(), "50");

    // a locked level takes no touch
    const std::size_t mark = host().audio().calls().size();
    tapNode(level(1));
    // Longer than the one second between choosing a level and the loading screen, so a wrongly
    // accepted tap would have changed the screen by now.
    host().frames(70);
    EXPECT_EQ(host().screenName(), "LevelScene");
    EXPECT_TRUE(effectsSince(mark).empty());
}

// The world box is compared with the unscaled content size, so a picture 100 wide and 50 high must
// cover 80 by 50. The width check before it keeps a missing picture from passing as 0 = 0.
TEST_F(LevelSceneTest, UnitScaleButtonsAreFourFifthsAsWideAsTheirPicturesAndAsHigh) {
    levels();
    for (const char* name : {"backButton", "nextArrow", "previousArrow", "title", "levelButtons.0"}) {
        SCOPED_TRACE(name);
        Node* n = node(name);
        const Size picture = n->getContentSize();
        ASSERT_GT(picture.width, 0.f);
        const Rect box = host().worldBox(n);
        EXPECT_NEAR(box.size.width, 0.8f * picture.width, 1e-3);
        EXPECT_NEAR(box.size.height, picture.height, 1e-3);
    }
}

struct UnlockCase {
    int previousRating;
    bool open;
};

// GoogleTest would otherwise print the case's raw bytes, padding included.
void PrintTo(const UnlockCase& c, std::ostream* os) {
    *os << "previous rating " << c.previousRating << (c.open ? ", open" : ", locked");
}

// WithParamInterface rather than TestWithParam, because the fixture base already is a test class.
class UnlockTest : public LevelSceneTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockTest, TwoStarsOpenTheNextLevel) {
    const UnlockCase c = GetParam();
    // The rating goes to index 3 and the lock is read on index 4: a level opens by the stars of
    // the one before it.
    storeStars(3, c.previousRating);
    levels();
    EXPECT_EQ(opacity(level(4)), c.open ? 255 : 100);
    tapNode(level(4));
    host().frames(61);  // the choice opens the loading screen 1 s later
    EXPECT_EQ(host().screenName(), c.open ? "LoadingScreen" : "LevelScene");
    EXPECT_EQ(whichLevel, c.open ? 4 : 0);
}

INSTANTIATE_TEST_SUITE_P(Ratings, UnlockTest,
                         ::testing::Values(UnlockCase{0, false}, UnlockCase{1, false}, UnlockCase{2, true},
                                           UnlockCase{3, true}));

// One set of stored ratings and the page the map must open on. Levels left out of the map have no
// rating stored by the test.
struct PageCase {
    std::map<int, int> stored;  // level index → rating
    int page;
};

// GoogleTest would otherwise print the case's raw bytes, padding included.
void PrintTo(const PageCase& c, std::ostream* os) {
    *os << "page " << c.page << ", " << c.stored.size() << " stored";
}

class OpeningPageTest : public LevelSceneTest, public ::testing::WithParamInterface<PageCase> {};

// Ten levels fill a page, and the cases pin down that indexes 10, 20, 30 and 40 decide: two stars
// on 10 open page 2, while three on 9, or on 11 and 41, leave page 1. The furthest one with at
// least two stars wins, so one star on 40 and two on 20 give page 3.
TEST_P(OpeningPageTest, FollowsTheFurthestTwoStarLevelOfIndexes40To10) {
    const PageCase c = GetParam();
    for (const auto& [levelIndex, rating] : c.stored) storeStars(levelIndex, rating);
    levels();
    EXPECT_EQ(opacity("nextArrow"), 256 - c.page);
    EXPECT_EQ(opacity("previousArrow"), 250 + c.page);
    // Page 4 gives -3072. The level check below expects the same shift on the button itself, since
    // its position is not relative to the strip.
    const float shift = -1024.f * (c.page - 1);
    EXPECT_FLOAT_EQ(node("strip")->getPositionX(), shift);
    EXPECT_NEAR(node(level(10))->getPositionX(), kLevel10X + shift, 1e-2);
}

INSTANTIATE_TEST_SUITE_P(Progress, OpeningPageTest,
                         ::testing::Values(PageCase{{}, 1}, PageCase{{{10, 1}}, 1}, PageCase{{{10, 2}}, 2},
                                           PageCase{{{9, 3}}, 1}, PageCase{{{20, 2}}, 3},
                                           PageCase{{{30, 3}}, 4}, PageCase{{{40, 2}}, 5},
                                           PageCase{{{10, 2}, {30, 2}}, 4}, PageCase{{{40, 1}, {20, 2}}, 3},
                                           PageCase{{{41, 3}, {11, 3}}, 1}));

TEST_F(LevelSceneTest, ArrowsAreInertAtTheEndsAndDuringASlide) {
    // Index 8 opens level 9 without touching the page choice, so the map still starts on page 1
    // with a previous arrow that has nowhere to go.
    storeStars(8, 2);  // level index 9 open
    levels();
    const std::size_t mark = host().audio().calls().size();
    tapNode("previousArrow");  // page 1: nothing before it
    host().frames(2);
    EXPECT_TRUE(effectsSince(mark).empty());
    EXPECT_EQ(node("strip")->getNumberOfRunningActions(), 0);
    EXPECT_EQ(opacity("previousArrow"), 251);

    tapNode("nextArrow");
    EXPECT_EQ(effectsSince(mark), std::vector<std::string>{"Button Tap.wav"});
    EXPECT_EQ(opacity("nextArrow"), 254);
    EXPECT_EQ(opacity("previousArrow"), 252);
    // The slide is still under way after one second; the tests that need it finished wait 2.1 s.
    host().wait(1.0);
    tapNode("nextArrow");  // mid-slide: ignored
    tapNode("previousArrow");
    EXPECT_EQ(opacity("nextArrow"), 254);
    EXPECT_EQ(opacity("previousArrow"), 252);
    // Still the single sound of the first press, so neither ignored arrow made a noise.
    EXPECT_EQ(effectsSince(mark).size(), 1u);

    // a level still takes its touch while the strip slides
    tapNode(level(9));
    EXPECT_EQ(whichLevel, 9);
    EXPECT_EQ(effectsSince(mark).size(), 2u);
    host().frames(61);
    EXPECT_EQ(host().screenName(), "LoadingScreen");
}

TEST_F(LevelSceneTest, FourNextPressesReachPageFiveAndFourPreviousReturn) {
    levels();
    for (int page = 2; page <= 5; ++page) {
        tapNode("nextArrow");
        // Outlasts the slide. A shorter wait would let the next press fall mid-slide, where it is
        // ignored, and the page count would lag.
        host().wait(2.1);
        EXPECT_EQ(opacity("nextArrow"), 256 - page);
        EXPECT_EQ(opacity("previousArrow"), 250 + page);
        EXPECT_NEAR(node("strip")->getPositionX(), -1024.f * (page - 1), 1e-2);
        EXPECT_NEAR(node(level(0))->getPositionX(), kLevel0X - 1024.f * (page - 1), 1e-2);
    }
    tapNode("nextArrow");  // page 5: nothing after it
    host().frames(2);
    EXPECT_EQ(node("strip")->getNumberOfRunningActions(), 0);
    EXPECT_EQ(opacity("nextArrow"), 251);
    for (int page = 4; page >= 1; --page) {
        tapNode("previousArrow");
        host().wait(2.1);
        EXPECT_EQ(opacity("nextArrow"), 256 - page);
        EXPECT_NEAR(node(level(0))->getPositionX(), kLevel0X - 1024.f * (page - 1), 1e-2);
    }
}

struct SwipeCase {
    const char* what;
    int storedPage;  // the page the map opens on (1 or 2)
    float fromX, fromY;
    float dx, dy;  // window points across and up, in four moves
    int page;      // the page after it, the slide done
};

void PrintTo(const SwipeCase& c, std::ostream* os) {
    *os << c.what;
}

class SwipeTest : public LevelSceneTest, public ::testing::WithParamInterface<SwipeCase> {};

// A real touch (down, moves, up, a frame apart) through the host's input: a swipe that starts
// on no control pages the map exactly as the arrows do, sound and arrow pulse included.
TEST_P(SwipeTest, ASwipeAcrossTheMapPagesItAsTheArrowsDo) {
    const SwipeCase c = GetParam();
    // Two stars on index 10 make the map open on page 2; any other storedPage leaves fresh
    // progress and page 1.
    if (c.storedPage == 2) storeStars(10, 2);
    levels();
    const std::size_t mark = host().audio().calls().size();
    host().down(c.fromX, c.fromY);
    host().frames(1);
    // The finger travels in quarters: a dx of -300 gives offsets of -75, -150, -225 and -300, one
    // per frame.
    for (int i = 1; i <= 4; ++i) {
        host().move(c.fromX + c.dx * i / 4.f, c.fromY + c.dy * i / 4.f);
        host().frames(1);
    }
    host().up(c.fromX + c.dx, c.fromY + c.dy);
    host().frames(1);
    const bool paged = c.page != c.storedPage;
    // One sound exactly when the page changes. For the touch that starts on the next arrow this
    // also shows that the press and the drag did not both count, which would have reached page 3
    // or played twice.
    EXPECT_EQ(effectsSince(mark),
              paged ? std::vector<std::string>{"Button Tap.wav"} : std::vector<std::string>{});
    // When no page turn is expected the previous arrow is the one examined, and it must be at
    // rest.
    EXPECT_EQ(node(c.page > c.storedPage ? "nextArrow" : "previousArrow")->getNumberOfRunningActions() > 0,
              paged)
        << "the arrow of the way it went pulses";
    host().wait(2.1);
    EXPECT_EQ(host().screenName(), "LevelScene");
    EXPECT_EQ(opacity("nextArrow"), 256 - c.page);
    EXPECT_EQ(opacity("previousArrow"), 250 + c.page);
    EXPECT_NEAR(node("strip")->getPositionX(), -1024.f * (c.page - 1), 1e-2);
    EXPECT_NEAR(node(level(0))->getPositionX(), kLevel0X - 1024.f * (c.page - 1), 1e-2);
}

// The default window is the 1024 x 768 design; y = 80 is below every level button.
INSTANTIATE_TEST_SUITE_P(
    Swipes, SwipeTest,
    ::testing::Values(SwipeCase{"left on page 1: the next page", 1, 800, 80, -300, 0, 2},
                      SwipeCase{"right on page 2: the page before", 2, 300, 80, 300, 20, 1},
                      SwipeCase{"right on page 1: nothing before it", 1, 300, 80, 300, 0, 1},
                      SwipeCase{"left on page 2, a little slanted", 2, 800, 80, -200, 60, 3},
                      SwipeCase{"too short", 1, 600, 80, -100, 0, 1},
                      SwipeCase{"more up than across", 1, 600, 80, -160, 200, 1},
                      SwipeCase{"from the next arrow (its own press, then no swipe)", 1, 944, 600, -300, -300,
                                2}));

TEST_F(LevelSceneTest, ASwipeDuringASlideAndOneFromAnOpenLevelDoNotPage) {
    levels();
    // A level swipe in a single move, with down, move and up each given a frame of its own.
    const auto swipe = [this](float x, float y, float dx) {
        host().down(x, y);
        host().frames(1);
        host().move(x + dx, y);
        host().frames(1);
        host().up(x + dx, y);
        host().frames(1);
    };
    swipe(800, 80, -300);
    EXPECT_EQ(opacity("nextArrow"), 254);
    host().wait(0.5);
    swipe(800, 80, -300);  // the strip still slides: ignored
    // Lets the first slide end, so the position below shows that the second swipe was dropped and
    // not merely delayed: page 2 at -1024, not page 3 at -2048.
    host().wait(2.1);
    EXPECT_EQ(opacity("nextArrow"), 254);
    EXPECT_NEAR(node("strip")->getPositionX(), -1024.f, 1e-2);

    // a touch that begins on an open level chooses it, however far it goes
    swipe(800, 80, 300);
    host().wait(2.1);
    const Vec2 c = host().centreOf(node(level(0)));
    swipe(c.x, c.y, -300);
    // Index 0 is also what UnlockTest expects after a tap on a locked level, so the loading screen
    // below is the real proof that the choice was made. The arrow at 255 shows that the drag did
    // not page as well.
    EXPECT_EQ(whichLevel, 0);
    EXPECT_EQ(opacity("nextArrow"), 255);
    host().frames(61);
    EXPECT_EQ(host().screenName(), "LoadingScreen");
}

class StarsShownTest : public LevelSceneTest, public ::testing::WithParamInterface<int> {};

// Stars fill from the first slot: a rating of 2 on level 5 shows earned stars 15 and 16 and leaves
// slot 17 empty. Each position shows either the star or its slot, never both.
TEST_P(StarsShownTest, EarnedStarsEqualTheStoredRating) {
    const int rating = GetParam();
    storeStars(5, rating);
    levels();
    for (int j = 0; j < 3; ++j) {
        const std::string at = std::to_string(3 * 5 + j);
        EXPECT_EQ(node("earnedStars." + at)->isVisible(), j < rating) << j;
        EXPECT_EQ(node("starSlots." + at)->isVisible(), j >= rating) << j;
    }
    // the neighbours keep empty slots
    EXPECT_FALSE(node("earnedStars.12")->isVisible());
    // Indexes 12 and 18 are the first stars of levels 4 and 6, the ones that would light first if
    // the rating spilled over.
    EXPECT_FALSE(node("earnedStars.18")->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Ratings, StarsShownTest, ::testing::Values(0, 1, 2, 3));

// The two ways back differ in timing: the key has swapped the screen after one frame, while the
// button starts a transition that needs the 1.1 s wait before the main screen is current.
TEST_F(LevelSceneTest, BackKeyAndBackButtonReturnToTheMainScreen) {
    levels();
    host().back();
    host().frames(1);
    EXPECT_EQ(host().screenName(), "MainScreen");

    levels();
    tapNode("backButton");
    EXPECT_TRUE(director()->isInTransition());
    host().wait(1.1);
    EXPECT_EQ(host().screenName(), "MainScreen");
}

}  // namespace
