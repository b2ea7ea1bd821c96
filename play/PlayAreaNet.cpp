// Net levels: the net flies from the boat to the tapped point and opens there; while it flies
// it sweeps up the fish it passes over, and the open net scoops up junk, one object a frame.
#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "play/PlayArea.hpp"

using namespace engine;

namespace {

// A netted small fish's pop-up rises in half the time of the others.
void quickLabelPop(Label* label, Vec2 at) {
    label->runAction(Sequence::make(Place::create(at), Show::create(),
                                    MoveBy::create(0.5f, Vec2(0.f, 50.f * unitY())), Hide::create(),
                                    Place::create(kParked)));
}

}  // namespace

void PlayArea::throwNet() {
    const float sx = unitX() * Scale_XY;
    const float sy = unitY();
    const Vec2 to = location;
    thrownNet->runAction(Sequence::make(
        Place::create(boat->getPosition()),
        Spawn::make(ScaleTo::create(0.75f, sx, sy), MoveTo::create(0.75f, to)), DelayTime::create(0.f),
        ScaleTo::create(0.1f, 0.f), Place::create(kParked), DelayTime::create(1.f)));
    openNet->runAction(Sequence::make(
        Place::create(to), DelayTime::create(0.75f), ScaleTo::create(0.1f, sx, sy), DelayTime::create(0.75f),
        Spawn::make(ScaleTo::create(0.5f, 0.f), MoveTo::create(0.5f, designPos(442.29f, 600.f))),
        DelayTime::create(0.5f)));
    castCatches = 0;
}

void PlayArea::netRules() {
    // a net that has not grown to 0.3 of its width yet sweeps nothing
    if (thrownNet->getScaleX() < 0.3f * unitX()) return;

    const Rect flying = thrownNet->getBoundingBox();
    auto netted = [this](Sprite* object, Label* label, Sprite* picture, int change, const char* text) {
        scoreChange(change);
        if (text) {
            label->setString(text);
            label->setColor(Color3::red());
            labelPop(label, object->getPosition());
        } else {
            quickLabelPop(label, object->getPosition());
        }
        // the picture in the net shows for 3 s whether or not the net is still open
        picture->stopAllActions();
        picture->runAction(Sequence::make(Show::create(), DelayTime::create(3.f), Hide::create()));
        starBurst->setPosition(object->getPosition());
        starBurst->resetSystem();
        playEffectOnce("particle_SFX.mp3");
    };
    auto edge = [this](bool right) {
        const int k = randrange(0, 3);
        return right ? rightSpawns[k] : leftSpawns[k];
    };

    for (int i = 0; i < 8; ++i) {
        Sprite* fish = smallFish[i];
        if (!fish->getBoundingBox().intersectsRect(flying)) continue;
        netted(fish, fishLabels[i], netFishIcons[i], 10, nullptr);
        // fish 0 to 3 come back the way they swim; 4 to 7 always from the right
        const bool even = i % 2 == 0;
        const bool right = i >= 4 || (fish->isFlippedX() ? !even : even);
        fish->runAction(Sequence::make(DelayTime::create(0.f), Place::create(edge(right))));
        return;
    }
    for (int j = 0; j < 6; ++j) {
        Sprite* fish = bigFish[j];
        if (!fish->getBoundingBox().intersectsRect(flying)) continue;
        netted(fish, bigFishLabels[j], netBigFishIcons[j], -20, "-20");
        const bool right = j <= 1 ? fish->isFlippedX() : randrange(0, 1) == 1;
        fish->setPosition(edge(right));
        return;
    }
    const Rect open = openNet->getBoundingBox();
    for (int k = 0; k < 4; ++k) {
        if (!junk[k]->getBoundingBox().intersectsRect(open)) continue;
        netted(junk[k], junkLabels[k], netJunkIcons[k], -10, "-10");
        const bool right = randrange(0, 1) == 1;
        junk[k]->setPosition(edge(right));
        return;
    }
}
