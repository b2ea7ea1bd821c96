/*
 * Turns the result of the last level into stars, words, sounds and the way onward. init() takes
 * SCORE, whichLevel and viewType from the globals, rates them with rating() and saves the rating
 * if it beats the stored one. The whole show is created at once and runs on delays counted from
 * init(), so matching parts have to keep matching delays. resultWords() repeats the thresholds of
 * rating() and must change with it. Touches lead to press(), which switches input off and leaves
 * through follow().
 */
#include "screens/LevelComplete.hpp"

#include "ads/MoreGame.hpp"
#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "base/SceneFlow.hpp"
#include "base/StoredProgress.hpp"

using namespace engine;

namespace {

constexpr int kLevels = 50;
// Shared by the empty slots and the earned stars, so star k pops in exactly over slot k.
const Vec2 kSlotPositions[3] = {{362, 450}, {512, 490}, {662, 450}};
const Vec2 kButtonPositions[3] = {{342, 210}, {514, 210}, {682, 210}};

/// Waits `fixed` then `extra` seconds, jumps to 3·m and settles to m over 0.1 s.
std::unique_ptr<Sequence> popIn(float fixed, float extra, float m) {
    return Sequence::make(DelayTime::create(fixed), DelayTime::create(extra), ScaleTo::create(0.f, 3.f * m),
                          ScaleTo::create(0.1f, m));
}

}  // namespace

std::unique_ptr<Scene> LevelComplete::createScene() {
    return sceneWithLayer<LevelComplete>();
}

std::unique_ptr<LevelComplete> LevelComplete::create() {
    return createInitialised<LevelComplete>();
}

// By now a later screen may have put its own overlay into the global; the parent check leaves that
// one alone.
LevelComplete::~LevelComplete() {
    // the overlay goes with this layer; nobody may reach it through the global afterwards
    if (LC_moregame && LC_moregame->getParent() == this) LC_moregame = nullptr;
}

// Level 0 in score mode has the thresholds 29, 39 and 49, so 30 earns one star, 40 two and 50
// three. In mode 1 level 10 has 7, 8 and 9; the integer division gives level 11 the same.
int LevelComplete::rating(int level, int mode, int score) {
    // the one-star threshold; two and three stars lie one and two steps above it
    const int oneStar = mode == 1 ? level / 2 + 2 : 20 * level + 29;
    const int step = mode == 1 ? 1 : 10;
    if (score > oneStar + 2 * step) return 3;
    if (score > oneStar + step) return 2;
    if (score > oneStar) return 1;
    return 0;
}

// Level 0 in score mode with 35 points has one star, so next is 30 + 10 = 40 and the hint reads
// "The next star needed 40 points: 5 more". In mode 1, level 10 with result 7 gives "Caught 4 of
// 10" and "Failed by 1: one star needs 5 fish".
std::pair<std::string, std::string> LevelComplete::resultWords(int level, int mode, int score) {
    const int stars = rating(level, mode, score);
    // the lowest result of each rating: one above the thresholds of rating()
    const int oneStar = (mode == 1 ? level / 2 + 2 : 20 * level + 29) + 1;
    const int step = mode == 1 ? 1 : 10;
    // At three stars this would be a fourth threshold, which the early return below keeps out of
    // the text.
    const int next = oneStar + stars * step;
    std::string result;
    std::string unit;
    int needed = next;
    if (mode == 1) {
        // the result of a catch-count level is the fish landed plus three
        result = fmt("Caught %d of %d", score - 3, level / 2 + 5);
        needed = next - 3;
        unit = " fish";
    } else {
        result = fmt("Score %d of %d", score, 20 * level + 50);
        unit = needed == 1 ? " point" : " points";
    }
    if (stars == 3) return {result, ""};
    const int more = next - score;
    if (stars == 0) return {result, fmt("Failed by %d: one star needs %d", more, needed) + unit};
    return {result, fmt("The next star needed %d", needed) + unit + fmt(": %d more", more)};
}

bool LevelComplete::init() {
    const Size win = Director::getInstance()->getWinSize();
    const float m = uniformScale();

    runAction(Sequence::make(DelayTime::create(1.f), CallFunc::create([this] { FullAdd_Show(); })));
    setKeyboardEnabled(true);

    auto overlay = MoreGame::create();
    overlay->setName("LC_moregame");
    LC_moregame = addChild(std::move(overlay), 500);
    // PlayArea::endLevel() left the dispatcher off for the hand-over; without this the screen
    // would get no touch or key.
    Director::getInstance()->getEventDispatcher().setEnabled(true);

    totalStar = rating(whichLevel, viewType, SCORE);
    // the best rating only ever goes up
    const std::string bestKey = fmt("globleStar_%d", whichLevel);
    // LevelScene reads the same key: two stars saved here open the next level there, and a poorer
    // replay must not close it again.
    if (storedInt(bestKey) < totalStar) storeInt(bestKey, totalStar);
    // The stars, sounds, verdict and next button below use this copy, since totalStar goes back to
    // 0 before init() ends.
    const int n = totalStar;

    background = addChild(
        placedSprite("level_complete_bg.png", designPos(512, 384), unitX(), unitY(), "background"), 0);
    popup =
        addChild(placedSprite("level_complete_pop.png", designPos(512, 384), unitX(), unitY(), "popup"), 0);

    auto label = Label::createWithTTF(fmt("LEVEL %d", whichLevel + 1), "arial.ttf", 50);
    label->setPosition(designPos(512, 640));
    label->setScale(m);
    label->setColor(Color3{0, 102, 204});
    label->setName("levelLabel");
    levelLabel = addChild(std::move(label), 0);

    const auto [result, nextStar] = resultWords(whichLevel, viewType, SCORE);
    for (Label** line : {&resultLabel, &nextStarLabel}) {
        const bool first = line == &resultLabel;
        auto words = Label::createWithTTF(first ? result : nextStar, "arial.ttf", first ? 34 : 24);
        words->setPosition(designPos(512, first ? 592 : 558));
        words->setScale(m);
        words->setColor(first ? Color3{0, 102, 204} : Color3{94, 35, 35});
        words->setName(first ? "resultLabel" : "nextStarLabel");
        *line = addChild(std::move(words), 0);
    }

    for (loopCounter = 0; loopCounter < 3; ++loopCounter) {
        const int k = loopCounter;
        // Made for all three slots whatever the rating, but parked and stopped until burstAtStar()
        // places and restarts the ones that are needed.
        auto burst = ParticleSystem::create("white_star.plist");
        burst->setPosition(kParked);
        burst->setScale(m);
        burst->setName(fmt("starBursts.%d", k));
        starBursts[k] = addChild(std::move(burst), 250);
        starBursts[k]->stopSystem();

        starSlots[k] =
            addChild(placedSprite("star_back.png", designPos(kSlotPositions[k].x, kSlotPositions[k].y), m, m,
                                  fmt("starSlots.%d", k)),
                     0);
        starSlots[k]->setOpacity(150);
    }

    for (loopCounter = 0; loopCounter < n; ++loopCounter) {
        const int k = loopCounter;
        earnedStars[k] =
            addChild(placedSprite("star_up.png", designPos(kSlotPositions[k].x, kSlotPositions[k].y), 0.f,
                                  0.f, fmt("earnedStars.%d", k)),
                     200);
        // The waits come to 1.6, 1.9 and 2.2 s for k = 0, 1 and 2, the times at which the
        // particleSnd callbacks below fire. Change both together.
        earnedStars[k]->runAction(popIn(1.f, 0.3f * (k + 2), m));
    }

    if (n >= 1)
        scheduleOnce(
            "particleSnd", [this](float dt) { particleSnd(dt); }, 1.6f);
    if (n >= 2)
        scheduleOnce(
            "particleSnd1", [this](float dt) { particleSnd1(dt); }, 1.9f);
    if (n == 3)
        scheduleOnce(
            "particleSnd2", [this](float dt) { particleSnd2(dt); }, 2.2f);

    const char* verdictPicture = n >= 2 ? "congratulation.png" : n == 1 ? "tex_1.png" : "tex_2.png";
    verdict = addChild(placedSprite(verdictPicture, designPos(512, 320), 0.f, 0.f, "verdict"), 200);
    verdict->runAction(
        Sequence::make(DelayTime::create(2.5f), ScaleTo::create(0.f, 3.f * m), ScaleTo::create(0.1f, m)));

    for (loopCounter = 0; loopCounter < 3; ++loopCounter) {
        const int k = loopCounter;
        buttons[k] = addChild(
            placedSprite(fmt("com_btn_%d.png", k), designPos(kButtonPositions[k].x, kButtonPositions[k].y),
                         0.f, 0.f, fmt("buttons.%d", k)),
            0);
        // The buttons appear after 2.8, 3.1 and 3.4 s. Until its pop-in has finished a button has
        // a running action, and onTouchBegan() ignores it.
        buttons[k]->runAction(popIn(1.3f, 0.3f * (k + 5), m));
    }

    // an inert next button: fewer than two stars do not open the next level
    if (n <= 1) buttons[kNext]->setOpacity(100);

    scheduleOnce(
        "cheer", [this](float dt) { cheer(dt); }, 2.f);
    totalStar = 0;

    auto full = ParticleSystem::create("full_screen.plist");
    full->setPosition(win.width / 2.f, win.height / 2.f);
    setFullScale(full.get());
    full->setName("fullScreenBurst");
    fullScreenBurst = addChild(std::move(full), 1000);

    addTouchHandlers(
        this, [this](Touch& t) { return onTouchBegan(t); }, [this](Touch& t) { onTouchMoved(t); },
        [this](Touch& t) { onTouchEnded(t); });
    Director::getInstance()->getEventDispatcher().setEnabled(true);

    if (isIphone) squeezeLayer(this, background, true);
    return true;
}

void LevelComplete::FullAdd_Show() {
    if (LC_moregame) LC_moregame->Show_LiveAds();
}

// The position is read when the burst fires, so it follows the star even if that was shifted after
// its creation.
void LevelComplete::burstAtStar(int k) {
    if (earnedStars[k]) starBursts[k]->setPosition(earnedStars[k]->getPosition());
    starBursts[k]->resetSystem();
    playEffectOnce("particle_SFX.mp3");
}

void LevelComplete::particleSnd(float) {
    burstAtStar(0);
}

void LevelComplete::particleSnd1(float) {
    burstAtStar(1);
}

void LevelComplete::particleSnd2(float) {
    burstAtStar(2);
}

void LevelComplete::cheer(float) {
    const int number = static_cast<int>(Director::getInstance()->random().next32() % 15) + 1;
    playEffectOnce(fmt("cheer%d.mp3", number));
}

void LevelComplete::clickedSound() {
    playButtonTap();
}

bool LevelComplete::onTouchBegan(Touch& touch) {
    location = touchInLayer(touch, this);
    for (int k = kHome; k <= kNext; ++k) {
        Sprite* button = buttons[k];
        // busy while popping in or pulsing
        if (!button->getBoundingBox().containsPoint(location) || button->getNumberOfRunningActions() > 0)
            continue;
        // A dimmed next button has opacity 100 and must not react, or a level could be left behind
        // without its two stars.
        if (k == kNext && button->getOpacity() != 255) continue;
        press(k);
        break;
    }
    return true;
}

void LevelComplete::onTouchMoved(Touch& touch) {
    location = touchInLayer(touch, this);
}

void LevelComplete::onTouchEnded(Touch& touch) {
    location = touchInLayer(touch, this);
}

void LevelComplete::press(int k) {
    const float m = uniformScale();
    clickedSound();
    buttons[k]->runAction(pressPulse(m, m, 1.f));
    Director* director = Director::getInstance();
    // the next screen switches input on again when it is built
    director->getEventDispatcher().setEnabled(false);
    if (k == kHome) {
        follow(Exit::CompleteHome);
    } else if (k == kReplay) {
        follow(Exit::CompleteReplay);
    } else {
        // Raised before follow(), so that the flow finds the new level. Index 49 becomes 50,
        // equals kLevels and wraps to 0 with an exit of its own; home and replay leave whichLevel
        // as it is.
        ++whichLevel;
        if (whichLevel == kLevels) {
            whichLevel = 0;
            follow(Exit::CompleteLastNext);
        } else {
            follow(Exit::CompleteNext);
        }
    }
}

void LevelComplete::onKeyReleased(int keyCode) {
    if (!isBackKey(keyCode)) return;
    // Drops bursts and the cheer still waiting, up to 2.2 s after init(); otherwise one could
    // start a new sound after stopAllEffects().
    unscheduleAllCallbacks();
    Director::getInstance()->audio().stopAllEffects();
    follow(Exit::CompleteBackKey);
}
