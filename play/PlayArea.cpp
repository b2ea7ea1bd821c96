// The play area: the scene factory, the construction of every node a level will use, the
// lane permutation and the endless swims.
#include "play/PlayArea.hpp"

#include <string>
#include <vector>

#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "base/RewardedVideo.hpp"
#include "base/StoredProgress.hpp"
#include "play/LevelRules.hpp"

using namespace engine;

namespace {

constexpr const char* kFont = "arial.ttf";
const Color3 kPlateText{94, 35, 35};

// Start positions of the fish (entries 0 to 19); entry 18 is never written and stays (0, 0).
constexpr Vec2 kLanePoints[20] = {
    {203.96f, 221.63f}, {220.49f, 339.01f}, {380.68f, 289.56f}, {611.87f, 393.48f}, {902.4f, 297.02f},
    {701.69f, 242.06f}, {916.35f, 300.f},   {80.74f, 395.92f},  {1200.f, 221.63f},  {1200.f, 339.01f},
    {-200.f, 289.56f},  {-200.f, 250.f},    {892.03f, 214.17f}, {694.23f, 149.81f}, {417.64f, 181.75f},
    {381.65f, 350.f},   {86.25f, 291.99f},  {537.94f, 291.02f}, {0.f, 0.f},         {-250.f, 291.99f},
};

// Bubbles start just below the bottom edge.
constexpr Vec2 kBubbleStarts[20] = {
    {66.47f, -94.97f},  {985.09f, -70.49f}, {888.79f, -75.52f}, {824.58f, -43.58f}, {742.22f, -59.63f},
    {656.29f, -53.15f}, {586.9f, -68.55f},  {527.89f, -48.61f}, {452.66f, -72.11f}, {400.46f, -48.12f},
    {151.43f, -48.12f}, {191.31f, -72.11f}, {228.92f, -43.09f}, {302.85f, -81.03f}, {300.26f, -33.2f},
    {360.25f, -74.55f}, {924.78f, -40.17f}, {693.26f, -30.12f}, {482.49f, -35.15f}, {94.03f, -32.07f},
};

constexpr Vec2 kJunkStarts[4] = {{285.35f, 147.7f}, {668.f, 157.f}, {379.06f, 125.32f}, {515.57f, 136.35f}};

// Pictures inside the open net, in its own unscaled space.
constexpr Vec2 kNetFishSpots[8] = {{112.19f, 50.91f}, {94.03f, 49.94f},  {52.53f, 80.74f},
                                   {122.57f, 76.85f}, {73.28f, 116.73f}, {123.22f, 105.71f},
                                   {90.14f, 131.65f}, {94.03f, 154.67f}};
// The first four spots serve the junk icons as well, because placeEverything reads this table for
// both groups. Moving one of them shifts a big fish picture and a junk picture together.
constexpr Vec2 kNetBigFishSpots[6] = {{91.44f, 56.74f}, {100.52f, 67.77f}, {123.22f, 114.79f},
                                      {50.58f, 98.9f},  {109.6f, 83.98f},  {94.03f, 95.66f}};

// The power-up bar: buttons 0 to 3 over x 290 to 560, the first button at x 200.
constexpr float kBarY = 723.f;
// Button i and lock i share entry i, so a lock covers exactly the button of its own index.
constexpr float kPowerUpX[4] = {290.f, 380.f, 470.f, 560.f};
constexpr float kFirstButtonX = 200.f;

std::string indexed(const char* member, int i) {
    return std::string(member) + "." + std::to_string(i);
}

}  // namespace

std::unique_ptr<Scene> PlayArea::createScene() {
    return sceneWithLayer<PlayArea>();
}

std::unique_ptr<PlayArea> PlayArea::create() {
    return createInitialised<PlayArea>();
}

PlayArea::~PlayArea() {
    // a video still pending when the level is gone is settled by the ad listener's events
    RewardedVideo::stopWatching(this);
}

// Both ends are inclusive. For 5 to 7 the span is 3, so a draw of 11 leaves remainder 2 and gives
// 7. The unsigned arithmetic keeps a negative low from overflowing. The caller must pass high no
// smaller than low, since high equal to low - 1 would make the span 0 and the remainder undefined.
int PlayArea::randrange(int low, int high) {
    const std::uint32_t span = static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low) + 1u;
    const std::uint32_t draw = Director::getInstance()->random().next32();
    return static_cast<int>(static_cast<std::uint32_t>(low) + draw % span);
}

// Fills order with the values 0 to count - 1, each exactly once, by drawing until a slot gets an
// unused value. The loop counters are members, and loopIndex also drives several build loops, so a
// call from inside one of those would upset its count. A count of 0 writes nothing.
void PlayArea::drawPermutation(int* order, int count) {
    loopIndex = 0;
    while (loopIndex < count) {
        redraw = true;
        order[loopIndex] = randrange(0, count - 1);
        innerIndex = 0;
        while (redraw && innerIndex < loopIndex) {
            // Here true means that the draw still differs from the slots compared so far. With 2
            // and 0 already placed, a new 2 turns it false at the first comparison, the scan
            // stops, and loopIndex stays on the same slot.
            redraw = order[loopIndex] != order[innerIndex];
            ++innerIndex;
        }
        // a value taken by an earlier slot is drawn again for the same slot
        if (redraw) ++loopIndex;
    }
}

// laneCount must be set before this runs, and laneOrder needs at least that many entries.
// startLevel sets it to 20 just before the call.
void PlayArea::generateRand() {
    drawPermutation(laneOrder.data(), laneCount);
}

void PlayArea::clickedSound() {
    playButtonTap();
}

void PlayArea::particleSnd(float) {
    playEffectOnce("water_drop.mp3");
}

namespace {

// A sprite child of `parent`, named after its member.
Sprite* addSprite(Node* parent, const std::string& picture, const std::string& name, int z = 0) {
    auto sprite = Sprite::create(picture);
    sprite->setName(name);
    // The parent takes ownership. The returned pointer only refers to the child and is valid as
    // long as the parent keeps it.
    return parent->addChild(std::move(sprite), z);
}

Label* addLabel(Node* parent, const std::string& text, float size, Color3 colour, const std::string& name,
                int z) {
    // The label is scaled here but not positioned, so the caller has to place it: addPopLabel does
    // so at once, while the plates wait for placeEverything.
    auto label = Label::createWithTTF(text, kFont, size);
    label->setColor(colour);
    label->setName(name);
    setUnitScale(label.get());
    return parent->addChild(std::move(label), z);
}

// A score pop-up, waiting far off-screen until a catch shows it.
Label* addPopLabel(Node* parent, const char* text, const std::string& name) {
    Label* label = addLabel(parent, text, 40.f, Color3::yellow(), name, 30);
    label->setPosition(kParked);
    label->setVisible(false);
    return label;
}

// The swim animation of a fish: its second picture, then its first, for ever.
Action* animateForever(Sprite* fish, std::shared_ptr<Animation>& animation, const std::string& second,
                       const std::string& first, float delay) {
    animation = Animation::create({second, first}, delay);
    auto animate = Animate::create(animation);
    // The pointer has to be taken before the move, because the unique pointer is empty afterwards.
    // The action then belongs to the repeat running on the fish, so the returned pointer must not
    // be used once that action has been removed.
    Action* raw = animate.get();
    fish->runAction(RepeatForever::create(std::move(animate)));
    return raw;
}

}  // namespace

// The order of these steps matters. startLevel comes first because the others read savedLevel,
// viewType, setting and laneOrder. The boat must exist before the rod is hung on it, the open net
// before its contents, and the flying hook before its cargo. placeEverything precedes startSwims,
// which reads lanePoints, and buildBomb, which copies the bomb button's position. layOutPowerUpBar
// follows the creation of the locks it moves.
bool PlayArea::init() {
    const LevelRule rule = levelRule(whichLevel);
    startLevel(rule);
    buildScenery();
    if (viewType == 1) buildWantedFish();
    buildCreaturesAndPlates(rule);
    buildNetContents();
    placeEverything();
    startSwims();
    buildBomb();
    startCountdown(rule);
    buildParticles();
    buildRodAndHooks(rule);
    buildHookCargoAndLocks();
    layOutPowerUpBar();
    explainFirstPowerUp(rule);
    buildTeaching(rule);
    explainNewMode();
    startInput();
    return true;
}

// The level index, the play mode, the counters, the lanes and the scenery.
void PlayArea::startLevel(const LevelRule& rule) {
    Director* director = Director::getInstance();
    const int L = whichLevel;
    setKeyboardEnabled(true);
    // The builders that run later take the level from this copy and not from whichLevel.
    savedLevel = L;
    viewType = rule.viewType;

    score = 0;
    castTarget = 0;
    targetsLeft = 0;
    SCORE = 0;
    laneCount = 20;
    laneOrder.fill(0);
    generateRand();
    director->getEventDispatcher().setEnabled(true);
    setting = rule.setting;
}

// The background, the back button, the rocking boat, the wave and the splash.
void PlayArea::buildScenery() {
    const float ux = unitX();
    background = addSprite(this, fmt("bg_%d.png", setting), "background");
    background->setPosition(designPos(512.f, 384.f));
    setFullScale(background);

    backButton = addSprite(this, "back_button.png", "backButton");
    backButton->setPosition(designPos(100.f, 723.f));
    setUnitScale(backButton);

    boat = addSprite(this, "bot.png", "boat");
    boat->setPosition(designPos(463.04f, 490.f));
    setUnitScale(boat);
    boat->setAnchorPoint({0.5f, 0.25f});
    // One cycle takes eight seconds and ends at 0 degrees, where the next begins, so the rocking
    // repeats without a jump. The anchor set above makes the boat turn about a point a quarter of
    // the way up its picture.
    boat->runAction(
        RepeatForever::create(Sequence::make(RotateTo::create(2.f, 1.f), RotateTo::create(2.f, 0.f),
                                             RotateTo::create(2.f, -1.f), RotateTo::create(2.f, 0.f))));

    // Scenery 1 to 3 share one wave picture, while 4 and 5 have their own. Level 7 has scenery (7
    // + 1) % 5 + 1 = 4 and so loads bg_4_wave.png.
    wave = addSprite(this, setting > 3 ? fmt("bg_%d_wave.png", setting) : std::string("wave_1.png"), "wave");
    wave->setPosition(designPos(512.f, 460.f));
    setFullScale(wave);
    // The two moves cancel out, so the wave is back at its start every 20 seconds and does not
    // wander off over a long level.
    wave->runAction(RepeatForever::create(Sequence::make(MoveBy::create(10.f, Vec2{-100.f * ux, 0.f}),
                                                         MoveBy::create(10.f, Vec2{100.f * ux, 0.f}))));

    splash = addSprite(boat, "water_ani_1.png", "splash");
    // Children of the boat are placed in its own unscaled space, so designPos is not applied; the
    // boat's scale and rocking carry over to them.
    splash->setPosition(32.43f, 129.7f);
}

// The wanted fish of a catch-count level, and how many are still wanted.
void PlayArea::buildWantedFish() {
    const int L = savedLevel;
    generateRand1();
    targetFrame = addSprite(this, "fish_button.png", "targetFrame");
    targetFrame->setPosition(designPos(926.4f, 696.99f));
    setUnitScale(targetFrame);
    targetIcon = addSprite(this, fmt("fish_%d.png", targetOrder[0]), "targetIcon");
    targetIcon->setPosition(designPos(926.4f, 696.99f));
    setUnitScale(targetIcon);
    // Integer division drops the half: level 4 wants 7 fish and level 12 wants 11. This is the
    // formula behind rule.targets, so a change to one needs the same change to the other.
    targetsLeft = L / 2 + 5;
    targetLabel = addLabel(this, fmt("%d", targetsLeft), 40.f, Color3::white(), "targetLabel", 3);
    targetLabel->setPosition(designPos(966.f, 667.f));
}

// Bubbles, nets, junk, the head-up labels, big fish, small fish and the buttons. Opening a
// level marks it opened.
void PlayArea::buildCreaturesAndPlates(const LevelRule& rule) {
    const int L = savedLevel;
    const float unitScaleX = unitX() * Scale_XY;
    // A single pass over 20 indices creates groups of different sizes, with each guard stopping
    // its group at the array's length. Sprites with the same z are drawn in the order they were
    // added, so moving a block can change what covers what.
    for (loopIndex = 0; loopIndex < 20; ++loopIndex) {
        const int i = loopIndex;
        if (i <= 3) {
            // The design is 1024 points wide, so x -200 and x 1224 lie beyond its two sides. The
            // heights step down by 60: 300, 240, 180, 120 on the left and 330, 270, 210, 150 on
            // the right. The endless swims use these as end points, so they must be filled before
            // startSwims.
            leftSpawns[i] = designPos(-200.f, 300.f - 60.f * i);
            rightSpawns[i] = designPos(1224.f, 330.f - 60.f * i);
        }
        bubbles[i] = addSprite(this, "bubble.png", indexed("bubbles", i), 2);
        setUnitScale(bubbles[i]);
        if (i <= 1) {
            Sprite* net = addSprite(this, fmt("zali_%d.png", i), i == 0 ? "thrownNet" : "openNet", 5);
            net->setPosition(kParked);
            // A vertical scale of 0 flattens the net to nothing, so it stays unseen until
            // something stretches it, without being marked invisible.
            net->setScale(unitScaleX, 0.f);
            (i == 0 ? thrownNet : openNet) = net;
        }
        if (i <= 3) {
            junk[i] = addSprite(this, fmt("dust_%d.png", i + 1), indexed("junk", i));
            setUnitScale(junk[i]);
            // The four junk steps double as slots for the four head-up labels, one label per
            // index. These indices have nothing to do with the junk picture made just above.
            switch (i) {
                case 0: {
                    const std::string opened = fmt("globleFlgBomb_%d", L);
                    // Level 0 gets no flag, and a flag already set is not written again. The one
                    // for level 15 is read back by layOutPowerUpBar, which is how a replayed early
                    // level knows that the first net level has been opened.
                    if (L >= 1 && !storedBool(opened)) storeBool(opened, true);
                    bombLabel = addLabel(this, fmt("%d", storedInt("globleBomb")), 30.f, Color3::red(),
                                         "bombLabel", 3);
                    break;
                }
                case 1:
                    timerLabel =
                        addLabel(this, fmt("%d", rule.timeLimit), 32.f, Color3::blue(), "timerLabel", 3);
                    break;
                case 2:
                    scoreLabel =
                        addLabel(this, fmt("0/%d", rule.scoreTarget), 30.f, kPlateText, "scoreLabel", 3);
                    break;
                default:
                    totalScoreLabel = addLabel(this, fmt("%d", storedInt("globleScore")), 30.f, kPlateText,
                                               "totalScoreLabel", 3);
                    break;
            }
            junkLabels[i] = addPopLabel(this, "+10", indexed("junkLabels", i));
        }
        if (i <= 5) {
            bigFish[i] =
                addSprite(this, fmt("big_fish_%d_ani_1.png", i + 1), indexed("bigFish", i), i <= 1 ? 2 : 0);
            setUnitScale(bigFish[i]);
            // Only the first three big fish get a swim animation here. Entries 3 to 5 keep their
            // single picture, and their animation slots are left unassigned by this loop.
            if (i <= 2) {
                bigFishAnimates[i] =
                    animateForever(bigFish[i], bigFishAnimations[i], fmt("big_fish_%d_ani_2.png", i + 1),
                                   fmt("big_fish_%d_ani_1.png", i + 1), 0.7f);
            }
        }
        if (i <= 7) {
            smallFish[i] = addSprite(this, fmt("fish_%d_ani_1.png", i), indexed("smallFish", i), 2);
            setUnitScale(smallFish[i]);
            fishAnimates[i] = animateForever(smallFish[i], fishAnimations[i], fmt("fish_%d_ani_2.png", i),
                                             fmt("fish_%d_ani_1.png", i), 0.9f);
        }
        if (i <= 8) {
            // The buttons get their places later, in two steps: placeEverything sets the bomb
            // button and 5 to 7, and layOutPowerUpBar sets 0 to 3 and 8.
            hudButtons[i] =
                addSprite(this, fmt("btn_%d.png", i), i == 4 ? "bombButton" : indexed("hudButtons", i), 2);
            setUnitScale(hudButtons[i]);
        }
    }
}

// The pictures inside the open net and the score pop-ups.
void PlayArea::buildNetContents() {
    // The open net was added at z 5, so this gives -1. A child with a negative z is drawn before
    // its parent, which puts the catch behind the mesh.
    const int netBack = openNet->getLocalZOrder() - 6;
    for (loopIndex = 0; loopIndex < 8; ++loopIndex) {
        const int i = loopIndex;
        netFishIcons[i] =
            addSprite(openNet, fmt("fish_%d_ani_1.png", i), indexed("netFishIcons", i), netBack);
        netFishIcons[i]->setVisible(false);
        // The pop-ups hang on the layer and not on the net; as children of the net they would be
        // squashed along with it while its vertical scale is 0.
        fishLabels[i] = addPopLabel(this, "+10", indexed("fishLabels", i));
        if (i <= 5) {
            netBigFishIcons[i] = addSprite(openNet, fmt("big_fish_%d_ani_1.png", i + 1),
                                           indexed("netBigFishIcons", i), netBack);
            netBigFishIcons[i]->setVisible(false);
            bigFishLabels[i] = addPopLabel(this, "+20", indexed("bigFishLabels", i));
        }
        if (i <= 3) {
            netJunkIcons[i] =
                addSprite(openNet, fmt("dust_%d.png", i + 1), indexed("netJunkIcons", i), netBack);
            netJunkIcons[i]->setVisible(false);
        }
    }
}

// Where everything built so far starts; a catch-count level parks the bomb and score plates.
void PlayArea::placeEverything() {
    const bool catchCount = viewType == 1;
    for (int i = 0; i < 20; ++i) bubbles[i]->setPosition(designPos(kBubbleStarts[i].x, kBubbleStarts[i].y));
    for (int i = 0; i < 4; ++i) junk[i]->setPosition(designPos(kJunkStarts[i].x, kJunkStarts[i].y));
    {
        // The order must match kPlateSpots entry for entry, since the loop below pairs them by
        // index.
        Node* plates[6] = {bombLabel,     bombButton(), hudButtons[5],
                           hudButtons[6], scoreLabel,   totalScoreLabel};
        constexpr Vec2 kPlateSpots[6] = {{44.f, 575.f},    {45.f, 607.f},  {928.02f, 660.f},
                                         {907.59f, 727.f}, {920.f, 728.f}, {935.f, 662.f}};
        for (int i = 0; i < 6; ++i) {
            plates[i]->setPosition(catchCount ? kParked : designPos(kPlateSpots[i].x, kPlateSpots[i].y));
        }
    }
    hudButtons[7]->setPosition(designPos(721.79f, 719.36f));
    timerLabel->setPosition(designPos(721.f, 714.01f));
    for (int e = 0; e < 20; ++e) {
        if (e != 18) lanePoints[e] = designPos(kLanePoints[e].x, kLanePoints[e].y);
    }
    for (int i = 0; i < 8; ++i) netFishIcons[i]->setPosition(kNetFishSpots[i]);
    for (int i = 0; i < 6; ++i) netBigFishIcons[i]->setPosition(kNetBigFishSpots[i]);
    for (int i = 0; i < 4; ++i) netJunkIcons[i]->setPosition(kNetBigFishSpots[i]);
    openNet->setPosition(designPos(442.29f, 600.f));
}

// The fish at their start points, the rising bubbles and the endless swims.
void PlayArea::startSwims() {
    const float ux = unitX();
    const float uy = unitY();
    // Maps one running number onto three arrays: 0 to 19 are lane points, 20 to 23 left spawns and
    // 24 to 27 right spawns. Small fish pass their lane directly. Big fish add 8, so lane 15
    // becomes 23, the last left spawn, and lane 19 becomes 27, the last right spawn. With that
    // offset a laneCount above 20 would run past the end.
    auto startPoint = [this](int entry) {
        if (entry < 20) return lanePoints[entry];
        return entry < 24 ? leftSpawns[entry - 20] : rightSpawns[entry - 24];
    };
    for (loopIndex = 0; loopIndex < 20; ++loopIndex) {
        const int i = loopIndex;
        if (i <= 7) smallFish[i]->setPosition(startPoint(laneOrder[i]));
        if (i <= 5) bigFish[i]->setPosition(startPoint(8 + laneOrder[i]));

        const int r = randrange(5, 7);
        const int d = randrange(10, 20);
        // The bubble grows to between 0.65 and 0.91 of unit scale, rises, shrinks to nothing and
        // only then jumps back in no time, so the return is not seen. Size and speed are drawn
        // once, so a bubble keeps both on every round.
        bubbles[i]->runAction(RepeatForever::create(Sequence::make(
            ScaleTo::create(0.1f, r * 0.13f * ux, r * 0.13f * uy), MoveBy::create(d, Vec2{0.f, 520.f * uy}),
            ScaleTo::create(0.1f, 0.f, 0.f), MoveBy::create(0.f, Vec2{0.f, -520.f * uy}))));

        // Big fish 2 to 5 take the slower crossings of 25 to 35 seconds a leg; 0 and 1 swim like
        // the small fish.
        if (i >= 2 && i <= 5) crossForever(bigFish[i], i);
        if (i <= 1) swimToAndFro(bigFish[i], i, 15, 20);
        if (i <= 3) {
            swimToAndFro(smallFish[i], i, 15, 20);
            swimToAndFro(junk[i], i, 30, 50);
        }
        if (i >= 4 && i <= 7) swimToAndFro(smallFish[i], i, 15, 20);
    }
}

// The bomb's blast area, the video offer, the bomb and its first-use hint.
void PlayArea::buildBomb() {
    const float uy = unitY();
    const float unitScaleX = unitX() * Scale_XY;
    const bool catchCount = viewType == 1;
    bombBlast = addSprite(this, "zali_0.png", "bombBlast", 500);
    // The position is copied once, so the bomb button must already be in place. In a catch-count
    // level that place is the parking spot, and the blast and the bomb wait there too.
    bombBlast->setPosition(bombButton()->getPosition());
    bombBlast->setScale(0.f, uy);
    bombBlast->setVisible(false);
    videoButton = addSprite(this, "video_button.png", "videoButton");
    videoButton->setPosition(catchCount ? kParked : designPos(45.f, 495.f));
    setUnitScale(videoButton);
    bombSprite = addSprite(this, "bomb.png", "bombSprite", 500);
    bombSprite->setPosition(bombButton()->getPosition());
    bombSprite->setScale(unitScaleX, 0.f);
    bombHint = addSprite(this, "bomb_pop.png", "bombHint", 500);
    bombHint->setPosition(kParked);
    setUnitScale(bombHint);
    addNoBombHint();
}

// The countdown, one tick a second.
void PlayArea::startCountdown(const LevelRule& rule) {
    // Must start from the same value that timerLabel was created with, or the first tick would
    // make the display jump. Level 27, for example, starts at 80 + 20 * 2 = 120 seconds.
    timeLeft = rule.timeLimit;
    schedule(
        "Timer", [this](float dt) { Timer(dt); }, 1.0f);
}

// The star burst, the rain and the bomb's smoke.
void PlayArea::buildParticles() {
    Director* director = Director::getInstance();
    const float uy = unitY();
    {
        auto stars = ParticleSystem::create("white_star.plist");
        stars->setName("starBurst");
        stars->setPosition(kParked);
        setFullScale(stars.get());
        // The burst is loaded now but stopped, so it emits nothing until it is started; the bomb's
        // smoke is treated the same way, while the rain is left running.
        stars->stopSystem();
        starBurst = addChild(std::move(stars), 1000);

        auto drops = ParticleSystem::createRain();
        drops->setName("rain");
        drops->setPosition(director->getWinSize().width * 0.5f, 800.f * uy);
        setFullScale(drops.get());
        rain = addChild(std::move(drops), 1000);

        auto smoke = ParticleSystem::create("BombSmoke.plist");
        smoke->setName("bombSmoke");
        smoke->setPosition(kParked);
        setFullScale(smoke.get());
        smoke->stopSystem();
        bombSmoke = addChild(std::move(smoke), 1000);
    }
}

// The fisher, the rod, the hooks and the line; the tutorial's tap zone and edge marks. A net
// level has no rod: its hooks wait parked.
void PlayArea::buildRodAndHooks(const LevelRule& rule) {
    const int L = savedLevel;
    const float ux = unitX();
    const float uy = unitY();
    const bool netLevel = viewType == 2;
    // The back and the raised part of the fisher sit at the same spot in the boat. The rod and its
    // hook are added between the two, so they are drawn over the first and under the second.
    heroBack = addSprite(boat, "pondle_back.png", "heroBack");
    heroBack->setPosition(100.36f, 126.78f);
    // In a net level rodPicture is null and must not be turned into a string, so the guard is
    // needed. The rod member gets no sprite then, and code that uses it has to rule out viewType 2
    // first.
    if (!netLevel) {
        rod = addSprite(boat, rule.rodPicture, "rod");
        rod->setPosition(86.25f, 74.9f);
        rod->setAnchorPoint({0.8f, 0.2f});
        rodHook = addSprite(boat, rule.hookPicture, "rodHook");
        rodHook->setAnchorPoint(rule.hookAnchor);
        rodHook->setPosition(rule.rodHookRaw);
        flyingHook = addSprite(this, rule.hookPicture, "flyingHook", 5);
        flyingHook->setAnchorPoint(rule.hookAnchor);
        flyingHook->setPosition(designPos(rule.flyingHookHome.x, rule.flyingHookHome.y));
        setUnitScale(flyingHook);
        flyingHook->setVisible(false);
    }
    rope = addSprite(this, "rope.png", "rope", 4);
    if (!netLevel) rope->setPosition(designPos(rule.ropeTop.x, rule.ropeTop.y));
    rope->setScale(ux, 0.f);
    // Anchored at its top end, the rope grows downwards from the rod when its vertical scale is
    // raised from 0.
    rope->setAnchorPoint({0.5f, 1.f});
    rope->setVisible(false);

    const bool tutorial = L <= 2;
    tapZone = addSprite(this, "bg_1.png", "tapZone", 5);
    tapZone->setPosition(tutorial ? designPos(512.f, 260.f) : kParked);
    tapZone->setScale(0.8f * ux, 0.45f * uy);
    tapZone->setOpacity(100);
    tapZone->setVisible(false);
    constexpr Vec2 kEdgeSpots[2] = {{42.8f, 263.13f}, {960.f, 263.13f}};
    for (int i = 0; i < 2; ++i) {
        edgeMarks[i] = addSprite(this, "lineH.png", indexed("edgeMarks", i), 5);
        edgeMarks[i]->setPosition(tutorial ? designPos(kEdgeSpots[i].x, kEdgeSpots[i].y) : kParked);
        setFullScale(edgeMarks[i]);
        edgeMarks[i]->setVisible(false);
    }
    heroUp = addSprite(boat, "pondle_up.png", "heroUp");
    heroUp->setPosition(100.36f, 126.78f);

    // A net level still needs both hook sprites, because buildHookCargoAndLocks hangs its pictures
    // on flyingHook whatever the mode.
    if (netLevel) {
        rodHook = addSprite(boat, "rod_1_huk.png", "rodHook");
        rodHook->setPosition(kParked);
        rodHook->setAnchorPoint({0.15f, 1.f});
        rodHook->setVisible(false);
        flyingHook = addSprite(this, "rod_1_huk.png", "flyingHook", 5);
        flyingHook->setPosition(kParked);
        setFullScale(flyingHook);
        flyingHook->setVisible(false);
    }
}

// What rides the hook back, and the locks of the power-up bar.
void PlayArea::buildHookCargoAndLocks() {
    for (loopIndex = 0; loopIndex < 8; ++loopIndex) {
        const int i = loopIndex;
        // As children of the flying hook, the catch pictures travel with it. They are made in
        // advance and hidden, so landing a catch only has to show the right one.
        fishIcons[i] = addSprite(flyingHook, fmt("fish_%d_ani_1.png", i), indexed("fishIcons", i), 1);
        fishIcons[i]->setVisible(false);
        if (i <= 5) {
            bigFishIcons[i] =
                addSprite(flyingHook, fmt("big_fish_%d_ani_1.png", i + 1), indexed("bigFishIcons", i), 1);
            bigFishIcons[i]->setVisible(false);
        }
        if (i <= 3) {
            junkIcons[i] = addSprite(flyingHook, fmt("dust_%d.png", i + 1), indexed("junkIcons", i), 1);
            junkIcons[i]->setVisible(false);
        }
    }
    for (loopIndex = 0; loopIndex < 4; ++loopIndex) {
        const int i = loopIndex;
        lockButtons[i] = addSprite(this, "lock_button.png", indexed("lockButtons", i), 2);
        setUnitScale(lockButtons[i]);
        // Every lock starts on top of its button: same z, but added later. layOutPowerUpBar then
        // parks those that are not wanted.
        lockButtons[i]->setPosition(designPos(kPowerUpX[i], kBarY));
    }
}

// A power-up met for the first time explains itself, once.
void PlayArea::explainFirstPowerUp(const LevelRule& rule) {
    if (rule.firstPopup >= 0) {
        const std::string seen = fmt("globleFlgLock_%d", rule.firstPopup);
        if (!storedBool(seen)) {
            // The flag is stored before the popup opens, so leaving the level in the middle of it
            // does not bring it back. Level 7, for instance, has firstPopup 1 and uses the key
            // globleFlgLock_1.
            storeBool(seen, true);
            lockButtons[rule.firstPopup]->setOpacity(254);
            informativePopup1();
        }
    }
}

// The frame update, the bomb counter and the touches.
void PlayArea::startInput() {
    Director* director = Director::getInstance();
    scheduleUpdate();
    bombArmed = false;
    schedule(
        "Update_Bomb", [this](float dt) { Update_Bomb(dt); }, 0.f);
    addTouchHandlers(
        this, [this](Touch& t) { return onTouchBegan(t); }, [this](Touch& t) { onTouchMoved(t); },
        [this](Touch& t) { onTouchEnded(t); });
    director->getEventDispatcher().setEnabled(true);
}

// Even indices swim left first and odd ones right first, so the creatures do not all move the same
// way. Only the first leg begins at the start position; from then on the swim runs between the two
// drawn spawn points. Leg times are fixed, so a longer distance means a faster swim.
void PlayArea::swimToAndFro(Sprite* object, int i, int shortest, int longest) {
    // each leg's end point, then its duration, drawn once for the whole level
    const int k1 = randrange(0, 3);
    // The draws are separate statements because C++ does not fix the order in which function
    // arguments are evaluated; inside the Sequence call the same seed could give different swims.
    const int d1 = randrange(shortest, longest);
    const int k2 = randrange(0, 3);
    const int d2 = randrange(shortest, longest);
    // the pictures face left when not flipped
    std::unique_ptr<Sequence> swim;
    if (i % 2 == 0) {
        // The last flip restores the unflipped picture that the leftward first leg of the next
        // round relies on. The odd case sets its flip before each leg instead.
        swim = Sequence::make(DelayTime::create(0.f), MoveTo::create(d1, leftSpawns[k1]), FlipX::create(true),
                              MoveTo::create(d2, rightSpawns[k2]), FlipX::create(false));
    } else {
        swim =
            Sequence::make(DelayTime::create(0.f), FlipX::create(true), MoveTo::create(d1, rightSpawns[k1]),
                           FlipX::create(false), MoveTo::create(d2, leftSpawns[k2]));
    }
    object->runAction(RepeatForever::create(std::move(swim)));
}

// Odd indices head for a right-hand spawn first and then a left-hand one, even indices the other
// way round. Both ends lie outside the visible width, so the fish leaves the picture before it
// turns back.
void PlayArea::crossForever(Sprite* object, int i) {
    const auto& from = i % 2 == 1 ? rightSpawns : leftSpawns;
    const auto& to = i % 2 == 1 ? leftSpawns : rightSpawns;
    const int k1 = randrange(0, 3);
    const int d1 = randrange(25, 35);
    const int k2 = randrange(0, 3);
    const int d2 = randrange(25, 35);
    object->runAction(RepeatForever::create(
        Sequence::make(DelayTime::create(0.f), MoveTo::create(d1, from[k1]), MoveTo::create(d2, to[k2]))));
}

void PlayArea::layOutPowerUpBar() {
    const int L = savedLevel;
    const bool netLevel = viewType == 2;
    const bool twoFishHook = viewType == 0;
    const bool catchCount = viewType == 1;
    auto place = [](Sprite* button, float x, bool shown) {
        button->setPosition(shown ? designPos(x, kBarY) : kParked);
    };

    // The stored flag keeps this layout when an earlier level is replayed. Replaying level 8 then
    // shows buttons 0 and 1, level 19 shows 1 and 2, level 20 only 2, and level 21, a net level,
    // only 3.
    if (L >= 15 || storedBool(fmt("globleFlgBomb_%d", 15))) {
        // the first net level has been reached: only the buttons that apply, no locks
        for (Sprite* lock : lockButtons) lock->setPosition(kParked);
        place(hudButtons[8], kFirstButtonX, L <= 2);
        place(hudButtons[0], kPowerUpX[0], L >= 3 && L <= 10);
        place(hudButtons[1], kPowerUpX[1], twoFishHook);
        place(hudButtons[2], kPowerUpX[2], L >= 11 && !netLevel);
        place(hudButtons[3], kPowerUpX[3], netLevel);
        return;
    }

    // not yet: all five buttons, the powers still ahead under their locks
    place(hudButtons[8], kFirstButtonX, true);
    for (int i = 0; i < 4; ++i) place(hudButtons[i], kPowerUpX[i], true);
    // From here on, opacity 100 marks a button that is unlocked but does not apply to this level.
    if (L >= 3) hudButtons[8]->setOpacity(100);
    if (L >= 3 && L <= 10) lockButtons[0]->setPosition(kParked);
    // On a first visit to level 8 this leaves locks 2 and 3 in place, with lock 0 already parked
    // by the line above.
    if (twoFishHook) {
        lockButtons[1]->setPosition(kParked);
        hudButtons[1]->setOpacity(255);
    }
    // Only levels 11 to 14 get this far, so lock 3 is the one that remains. In level 12, a
    // catch-count level, buttons 0 and 1 are both dimmed and 2 stays bright; in level 13, a
    // two-fish level, button 1 keeps its full opacity.
    if (L >= 11) {
        for (int i = 0; i < 3; ++i) lockButtons[i]->setPosition(kParked);
        hudButtons[0]->setOpacity(100);
    }
    if (L >= 11 && catchCount) hudButtons[1]->setOpacity(100);
}
