/*
 * Shows fifty level buttons on a map five pages wide and lets the player slide along it and pick
 * an open level. init() builds the map from the tables below and reads the stored stars to decide
 * which levels are open and which page comes first. A touch goes to the back button, an arrow or a
 * level, and failing those it may become a swipe; arrows and swipes meet in nextPage() and
 * previousPage(), which move everything through slideButtons(). A chosen level is put into the
 * global whichLevel, and playLvl() leaves the screen a second later.
 */
#include "screens/LevelScene.hpp"

#include <cmath>

#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "base/SceneFlow.hpp"
#include "base/StoredProgress.hpp"

using namespace engine;

namespace {

// Design positions on the five-page strip, level index 0 to 49.
const Vec2 kButtonPositions[LevelScene::kLevels] = {
    {60.64f, 253.57f},   {163.42f, 300.1f},   {270.43f, 353.93f},  {381.65f, 406.94f},  {498.38f, 435.8f},
    {622.9f, 443.91f},   {608.3f, 292.48f},   {694.23f, 184.18f},  {812.91f, 219.2f},   {927.7f, 277.08f},
    {1081.07f, 388.46f}, {1186.45f, 310.96f}, {1259.f, 186.77f},   {1388.14f, 157.26f}, {1510.38f, 245.14f},
    {1608.96f, 342.9f},  {1685.81f, 464.82f}, {1830.42f, 475.36f}, {1863.82f, 320.04f}, {1973.75f, 220.17f},
    {2093.72f, 199.26f}, {2219.53f, 167.8f},  {2341.78f, 214.66f}, {2446.51f, 321.99f}, {2538.92f, 431.42f},
    {2644.96f, 504.7f},  {2716.62f, 386.84f}, {2853.45f, 345.98f}, {2893.34f, 212.23f}, {3007.8f, 171.69f},
    {3121.29f, 204.12f}, {3222.45f, 276.59f}, {3342.75f, 306.1f},  {3437.11f, 422.83f}, {3551.57f, 517.67f},
    {3678.03f, 562.58f}, {3779.85f, 478.28f}, {3883.61f, 415.37f}, {3956.25f, 291.02f}, {4037.31f, 175.26f},
    {4150.15f, 241.57f}, {4250.67f, 295.07f}, {4353.46f, 340.96f}, {4454.3f, 384.41f},  {4553.2f, 432.4f},
    {4656.31f, 487.84f}, {4771.75f, 532.27f}, {4834.65f, 411.32f}, {4931.93f, 351.49f}, {5040.88f, 314.53f},
};

struct PlantRow {
    const char* picture;
    Vec2 position;  // design position on the strip
};
// Even indices sway to −5° first, odd ones to +5°.
const PlantRow kPlantTable[LevelScene::kPlants] = {
    {"s1_plant_1.png", {451.69f, 289.56f}},  {"s1_plant_2.png", {358.63f, 195.2f}},
    {"s1_plant_3.png", {574.91f, 0.97f}},    {"s2_plant_1.png", {1955.91f, 37.45f}},
    {"s2_plant_2.png", {1706.23f, 544.26f}}, {"s3_plant_1.png", {2295.41f, 279.02f}},
    {"s3_plant_2.png", {2107.34f, 529.67f}}, {"s3_plant_3.png", {2539.9f, 175.75f}},
    {"s3_plant_4.png", {2521.41f, 0.97f}},   {"s4_plant_1.png", {3250.99f, 404.35f}},
    {"s4_plant_2.png", {3658.9f, 242.06f}},  {"s4_plant_3.png", {3372.91f, 554.15f}},
    {"s5_plant_1.png", {4331.41f, 0.97f}},   {"s5_plant_2.png", {4627.46f, 300.1f}},
    {"s5_plant_3.png", {4714.36f, 323.93f}},
};

// Star slots in the button's own (unscaled) coordinates.
const Vec2 kStarPositions[3] = {{15, 100}, {45, 110}, {75, 100}};

// An arrow acts only while its opacity is above this.
constexpr int kArrowActive = 251;

// Reads the best rating that LevelComplete::init() stores under the same key, so the two formats
// must stay identical.
int storedStars(int level) {
    return storedInt(fmt("globleStar_%d", level));
}

}  // namespace

std::unique_ptr<Scene> LevelScene::createScene() {
    return sceneWithLayer<LevelScene>();
}

std::unique_ptr<LevelScene> LevelScene::create() {
    return createInitialised<LevelScene>();
}

bool LevelScene::init() {
    Director* director = Director::getInstance();
    const Size win = director->getWinSize();
    setKeyboardEnabled(true);
    director->getEventDispatcher().setEnabled(true);

    // Fully transparent: it is the carrier that moves backgrounds and plants as one node, and its
    // running actions tell whether a slide is in progress.
    auto band = LayerColor::create(Color4{0, 0, 0, 0}, 6.f * win.width * unitX(), win.height);
    band->setPosition(0.f, 0.f);
    band->setName("strip");
    strip = addChild(std::move(band), 0);

    for (int i = 0; i < kPages; ++i) {
        pageBackgrounds[i] =
            strip->addChild(placedSprite(fmt("level_bg_%d.png", i + 1),
                                         Vec2{(1024.f * i + 512.f) * unitX(), win.height / 2.f}, unitX(),
                                         unitY(), fmt("pageBackgrounds.%d", i)),
                            0);
    }

    const float usx = unitX() * Scale_XY;
    const float usy = unitY();
    backButton = addChild(placedSprite("back_button.png", designPos(50, 720), usx, usy, "backButton"), 100);
    previousArrow =
        addChild(placedSprite("pre_button.png", designPos(80, 600), usx, usy, "previousArrow"), 100);
    previousArrow->setOpacity(250);
    nextArrow = addChild(placedSprite("next_button.png", designPos(944, 600), usx, usy, "nextArrow"), 100);
    title = addChild(placedSprite("levels.png", designPos(512, 700), usx, usy, "title"), 100);

    for (levelCounter = 0; levelCounter < kLevels; ++levelCounter) {
        const int i = levelCounter;
        if (i < kPlants) {
            auto plant = Sprite::create(kPlantTable[i].picture);
            setFullScale(plant.get());
            // Anchored at the foot, so the plant swings about its base instead of turning round
            // its middle.
            plant->setAnchorPoint(Vec2{0.5f, 0.f});
            plant->setName(fmt("plants.%d", i));
            plants[i] = strip->addChild(std::move(plant), 100);
            const float first = i % 2 == 0 ? -5.f : 5.f;
            plants[i]->runAction(RepeatForever::create(
                Sequence::make(RotateTo::create(3.f, first), RotateTo::create(3.f, 0.f),
                               RotateTo::create(3.f, -first), RotateTo::create(3.f, 0.f))));
        }

        auto button = Sprite::create("level_button.png");
        setUnitScale(button.get());
        button->setName(fmt("levelButtons.%d", i));
        // Level buttons are children of this layer, not of the strip. Their bounding boxes can
        // thus be compared directly with location, but slideButtons() has to move them one by one.
        levelButtons[i] = addChild(std::move(button), 0);
        // two stars on the level before open this one; the first level is always open
        if (i >= 1 && storedStars(i - 1) <= 1) levelButtons[i]->setOpacity(100);

        auto number = Label::createWithTTF(fmt("%d", i + 1), "arial.ttf", 30);
        number->setColor(Color3{153, 0, 0});
        number->setPosition(45.f, 40.f);
        number->setName(fmt("levelNumbers.%d", i));
        levelNumbers[i] = levelButtons[i]->addChild(std::move(number), 3);

        const int stars = storedStars(i);
        for (starCounter = 0; starCounter < 3; ++starCounter) {
            const int j = starCounter;
            // Three entries per level in one flat array: the third star of level index 4 is at 3 *
            // 4 + 2 = 14.
            const int at = 3 * i + j;
            auto slot = Sprite::create("level_star_back.png");
            slot->setPosition(kStarPositions[j]);
            slot->setName(fmt("starSlots.%d", at));
            starSlots[at] = levelButtons[i]->addChild(std::move(slot));
            auto star = Sprite::create("level_star_up.png");
            star->setPosition(kStarPositions[j]);
            star->setVisible(false);
            star->setName(fmt("earnedStars.%d", at));
            earnedStars[at] = levelButtons[i]->addChild(std::move(star));
            if (j < stars) {
                starSlots[at]->setVisible(false);
                earnedStars[at]->setVisible(true);
            }
        }
    }

    // Must come before the slide below, which moves by an offset from these page-one positions.
    for (int i = 0; i < kLevels; ++i)
        levelButtons[i]->setPosition(designPos(kButtonPositions[i].x, kButtonPositions[i].y));
    for (int i = 0; i < kPlants; ++i)
        plants[i]->setPosition(designPos(kPlantTable[i].position.x, kPlantTable[i].position.y));

    // open on the furthest page the stored progress has reached
    int page = 1;
    const int firstLevelOfPage[4][2] = {{40, 5}, {30, 4}, {20, 3}, {10, 2}};
    // Rows run from the last page down, so the first hit is the furthest. Two stars on index 20
    // but not on 30 or 40 give page 3; with no hit the page stays 1.
    for (const auto& row : firstLevelOfPage) {
        if (storedStars(row[0]) >= 2) {
            page = row[1];
            break;
        }
    }
    // The two opacities also hold the page number: page 1 gives 255 and 251, page 3 gives 253 and
    // 253, page 5 gives 251 and 255. As 251 is not above kArrowActive, the arrow that would leave
    // the map is dead at either end.
    nextArrow->setOpacity(static_cast<std::uint8_t>(256 - page));
    previousArrow->setOpacity(static_cast<std::uint8_t>(250 + page));
    // Page 3 needs a shift of two page widths to the left, hence page - 1; the zero duration makes
    // it a jump.
    if (page > 1) slideButtons(-(page - 1.f), 0.f);

    addTouchHandlers(
        this, [this](Touch& t) { return onTouchBegan(t); }, [this](Touch& t) { onTouchMoved(t); },
        [this](Touch& t) { onTouchEnded(t); });
    director->getEventDispatcher().setEnabled(true);
    return true;
}

// Strip and level buttons must travel by the same offset, or the buttons drift off the map. Moves
// are relative, so a slide started during another would add to it; nextPage() and previousPage()
// refuse while the strip is moving.
void LevelScene::slideButtons(float pages, float duration) {
    const Vec2 by{1024.f * pages * unitX(), 0.f};
    strip->runAction(MoveBy::create(duration, by));
    for (Sprite* button : levelButtons) button->runAction(MoveBy::create(duration, by));
}

void LevelScene::pulse(Node* node, float tailDelay) {
    const float sx = unitX() * Scale_XY;
    const float sy = unitY();
    if (tailDelay > 0.f) {
        node->runAction(pressPulse(sx, sy, tailDelay));
    } else {
        node->runAction(pressPulse(sx, sy));
    }
}

// Controls are tried in a fixed order: back, next, previous, then the levels. An arrow that is
// inactive, or touched during a slide, does not swallow the touch; it falls through to the level
// buttons and may become a swipe.
bool LevelScene::onTouchBegan(Touch& touch) {
    location = touchInLayer(touch, this);
    m_swiping = false;
    Director* director = Director::getInstance();
    const bool stripIdle = strip->getNumberOfRunningActions() == 0;

    if (backButton->getBoundingBox().containsPoint(location) &&
        backButton->getNumberOfRunningActions() == 0) {
        pulse(backButton);
        clickedSound();
        follow(Exit::LevelsBackButton);
        director->getEventDispatcher().setEnabled(false);
    } else if (nextArrow->getBoundingBox().containsPoint(location) && stripIdle &&
               nextArrow->getOpacity() > kArrowActive) {
        nextPage();
    } else if (previousArrow->getBoundingBox().containsPoint(location) && stripIdle &&
               previousArrow->getOpacity() > kArrowActive) {
        previousPage();
    } else {
        // level buttons do not wait for a slide to end
        for (levelCounter = 0; levelCounter < kLevels; ++levelCounter) {
            Sprite* button = levelButtons[levelCounter];
            if (!button->getBoundingBox().containsPoint(location) || button->getOpacity() != 255) continue;
            pulse(button, 2.f);
            // Set now, because playLvl() runs a second later and does no more than trigger the
            // exit.
            whichLevel = levelCounter;
            clickedSound();
            // no second choice before the loading screen
            director->getEventDispatcher().setEnabled(false);
            scheduleOnce(
                "playLvl", [this](float) { playLvl(); }, 1.f);
            break;
        }
        // The counter gets this far only if the loop ran out without a break, so no open level was
        // hit.
        if (levelCounter == kLevels) {
            // no control took the touch: a swipe may follow
            m_swiping = true;
            m_swipeStart = location;
        }
    }
    return true;
}

void LevelScene::onTouchMoved(Touch& touch) {
    location = touchInLayer(touch, this);
}

void LevelScene::onTouchEnded(Touch& touch) {
    location = touchInLayer(touch, this);
    // A touch that a control took leaves the flag false and ends here.
    if (!m_swiping) return;
    m_swiping = false;
    // far enough across, and more across than up or down: the finger drags the map along,
    // so a swipe to the left shows the next page
    const float dx = location.x - m_swipeStart.x;
    const float dy = location.y - m_swipeStart.y;
    // Both tests must pass. A move of 200 across and 80 down meets the second, since 200 is not
    // below 160; with 120 down it fails against 240.
    if (std::fabs(dx) < kSwipeDesign * unitX() || std::fabs(dx) < 2.f * std::fabs(dy)) return;
    if (dx < 0.f) {
        nextPage();
    } else {
        previousPage();
    }
}

bool LevelScene::nextPage() {
    // Repeats the checks of onTouchBegan() because a swipe arrives here without them.
    if (strip->getNumberOfRunningActions() != 0 || nextArrow->getOpacity() <= kArrowActive) return false;
    // Moving one unit between the arrows keeps the page code valid: from page 1, 255 and 251
    // become 254 and 252, which also wakes the previous arrow. Four steps end at 251 and 255.
    nextArrow->setOpacity(nextArrow->getOpacity() - 1);
    previousArrow->setOpacity(previousArrow->getOpacity() + 1);
    pulse(nextArrow);
    clickedSound();
    slideButtons(-1.f, 2.f);
    return true;
}

// The mirror of nextPage(): on page 1 the previous arrow stands at 251, so the call returns false
// and nothing moves.
bool LevelScene::previousPage() {
    if (strip->getNumberOfRunningActions() != 0 || previousArrow->getOpacity() <= kArrowActive) return false;
    nextArrow->setOpacity(nextArrow->getOpacity() + 1);
    previousArrow->setOpacity(previousArrow->getOpacity() - 1);
    pulse(previousArrow);
    clickedSound();
    slideButtons(1.f, 2.f);
    return true;
}

void LevelScene::playLvl() {
    follow(Exit::LevelChosen);
}

void LevelScene::clickedSound() {
    playButtonTap();
}

// Leaves by an exit of its own, without the click or pulse of the on-screen button.
void LevelScene::onKeyReleased(int keyCode) {
    if (!isBackKey(keyCode)) return;
    follow(Exit::LevelsBackKey);
}
