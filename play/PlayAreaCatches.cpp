// What the hook catches: the frame update that picks the level's catch rules, the hook rules of
// the plain and two-fish-hook levels, and the shared procedures of every catch: reel-in,
// landing a fish, letting a catch go, the score and its pop-up, and a caught fish coming back
// in at the edge of the water.
#include <string>
#include <vector>

#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "play/LevelRules.hpp"
#include "play/PlayArea.hpp"

using namespace engine;

namespace {

// Stops the cast where it is; the rod-tip hook comes back when the rods are idle again.
void stopRods(PlayArea& area) {
    for (Node* node : {static_cast<Node*>(area.rope), static_cast<Node*>(area.flyingHook),
                       static_cast<Node*>(area.rodHook)}) {
        if (node) node->stopAllActions();
    }
    if (area.rodHook) {
        area.rodHook->runAction(Sequence::make(Hide::create(), DelayTime::create(2.f), Show::create()));
    }
}

// The hook strikes, waits half a second, comes home in half a second and hides a second later.
void lineAndHookHome(PlayArea& area) {
    if (area.rope) {
        area.rope->runAction(Sequence::make(DelayTime::create(0.5f),
                                            ScaleTo::create(0.5f, unitX() * Scale_XY, 0.f),
                                            RotateTo::create(0.f, 0.f), Hide::create()));
    }
    if (area.flyingHook) {
        area.flyingHook->runAction(
            Sequence::make(DelayTime::create(0.5f),
                           Spawn::make(RotateTo::create(0.5f, 0.f), MoveTo::create(0.5f, area.hookHome())),
                           DelayTime::create(1.f), Hide::create()));
    }
}

}  // namespace

void PlayArea::update(float) {
    if (bombArmed) {
        bombBlastTest();
        return;
    }
    // a plain level by the level table; the others by the mode the level was built in
    if (levelRule(whichLevel).viewType == -1) {
        hookRules(1);
        return;
    }
    switch (viewType) {
        case 0:
            hookRules(2);
            break;
        case 1:
            catchCountRules();
            break;
        case 2:
            netRules();
            break;
        default:
            break;
    }
}

Vec2 PlayArea::hookHome() const {
    const Vec2 home = levelRule(whichLevel).flyingHookHome;
    return designPos(home.x, home.y);
}

Vec2 PlayArea::releasePoint() const {
    const Vec2 release = levelRule(whichLevel).hookRelease;
    return designPos(release.x, release.y);
}

bool PlayArea::touchesHook(const Sprite* object) const {
    // it does not care whether the hook is going out, waiting or coming back, nor whether it shows
    if (!object || !flyingHook) return false;
    const Size s = object->getContentSize();
    const Vec2 p = object->getPosition();
    const Rect catchRect(p.x - s.width / 2.f, p.y - s.height / 2.f, s.width, s.height);
    return catchRect.intersectsRect(flyingHook->getBoundingBox());
}

int PlayArea::scoreTarget() const {
    return 20 * whichLevel + 50;
}

void PlayArea::hookRules(int smallFishLimit) {
    // one catch a frame: small fish before big fish before junk, lower index first
    for (int i = 0; i < 8; ++i) {
        if (castCatches < smallFishLimit && touchesHook(smallFish[i])) {
            landFish(i);
            return;
        }
    }
    // a big fish or junk can only be the first catch of a cast
    if (castCatches > 0) return;
    for (int j = 0; j < 6; ++j) {
        if (touchesHook(bigFish[j])) {
            releaseObject(bigFish[j], bigFishLabels[j], bigFishIcons[j], -15, "-15");
            return;
        }
    }
    for (int k = 0; k < 4; ++k) {
        if (touchesHook(junk[k])) {
            releaseObject(junk[k], junkLabels[k], junkIcons[k], -10, "-10");
            return;
        }
    }
}

void PlayArea::reelIn() {
    stopRods(*this);
    lineAndHookHome(*this);
}

void PlayArea::scoreChange(int change) {
    score += change;
    if (scoreLabel) scoreLabel->setString(fmt("%d/%d", score, scoreTarget()));
}

void PlayArea::labelPop(Label* label, Vec2 at) {
    if (!label) return;
    label->runAction(Sequence::make(Place::create(at), Show::create(),
                                    MoveBy::create(1.f, Vec2{0.f, 50.f * unitY()}), Hide::create(),
                                    Place::create(kParked)));
}

void PlayArea::landFish(int i) {
    reelIn();
    scoreChange(10);
    const Vec2 intoBoat = (viewType == 0 && whichLevel > 10) ? Vec2{130.f, -60.f} : Vec2{110.f, 10.f};
    hangAndLand(i, intoBoat);
}

void PlayArea::hangAndLand(int i, Vec2 intoBoat) {
    labelPop(fishLabels[i], smallFish[i]->getPosition());

    starBurst->setPosition(flyingHook->getPosition());
    starBurst->resetSystem();

    // the fish hangs on the returning hook and is pulled into the boat after 1.3 s
    Sprite* icon = fishIcons[i];
    icon->setPosition(30.f, 0.f);
    ++castCatches;
    icon->setFlippedX(smallFish[i]->isFlippedX());
    icon->runAction(Sequence::make(
        ScaleTo::create(0.f, 1.f), Show::create(), DelayTime::create(0.5f), ScaleTo::create(0.5f, 0.6f),
        Spawn::make(ScaleTo::create(0.3f, 0.3f), MoveTo::create(0.3f, intoBoat)), Hide::create()));
    playEffectOnce("particle_SFX.mp3");

    std::vector<std::string> frames;
    for (frameIndex = 1; frameIndex <= 6; ++frameIndex) frames.push_back(fmt("water_ani_%d.png", frameIndex));
    splashAnimation = Animation::create(std::move(frames), 0.11f);
    auto animate = Animate::create(splashAnimation);
    splashAnimate = animate.get();
    splash->runAction(Sequence::make(DelayTime::create(1.3f), std::move(animate)));
    scheduleOnce(
        "particleSnd", [this](float dt) { particleSnd(dt); }, 1.3f);

    reenterSmallFish(i);
}

void PlayArea::releaseObject(Sprite* object, Label* label, Sprite* icon, int change, const char* labelText) {
    stopRods(*this);
    scoreChange(change);
    label->setString(labelText);
    label->setColor(Color3::red());
    labelPop(label, object->getPosition());
    lineAndHookHome(*this);
    throwBack(object, icon);
}

void PlayArea::throwBack(Sprite* object, Sprite* icon) {
    // the catch shows on the hook for a second, then drops
    icon->setPosition(30.f, 0.f);
    ++castCatches;
    icon->setFlippedX(object->isFlippedX());
    icon->runAction(Sequence::make(ScaleTo::create(0.f, 1.f), Show::create(), DelayTime::create(0.5f),
                                   ScaleTo::create(0.5f, 0.6f), Hide::create()));

    // thrown back from the boat; its swim carries on meanwhile
    const float sx = unitX() * Scale_XY;
    const float sy = unitY();
    object->runAction(
        Sequence::make(Hide::create(), ScaleTo::create(0.f, 0.3f * sx, 0.3f * sy), DelayTime::create(1.1f),
                       Place::create(hookHome()), Show::create(),
                       Spawn::make(MoveTo::create(0.3f, releasePoint()), ScaleTo::create(0.3f, sx, sy))));
    playEffectOnce("Wrong_tap.wav");
}

void PlayArea::reenterSmallFish(int i) {
    // fish 0 and 2 come back on the left when flipped, on the right when not; the others the
    // other way round
    Sprite* fish = smallFish[i];
    const bool flipped = fish->isFlippedX();
    const bool right = (i == 0 || i == 2) ? !flipped : flipped;
    const int k = randrange(0, 3);
    fish->setPosition(right ? rightSpawns[k] : leftSpawns[k]);
}
