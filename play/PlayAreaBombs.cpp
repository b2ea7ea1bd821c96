// Bombs: the button that arms and disarms, the throw that spends one bomb from the stored
// stock, the blast that scores everything under it in one frame, and the stock label.
#include <memory>

#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "base/StoredProgress.hpp"
#include "play/PlayArea.hpp"

using namespace engine;

namespace {

constexpr const char* kBombStock = "globleBomb";
constexpr const char* kBombHintShown = "globleFlgBomb";

// The blast area and the visible bomb both take off from the button.
Vec2 launchPoint(const PlayArea& area) {
    return area.bombButton()->getPosition();
}

// Stops the button's pulse and the hint and forgets the armed bomb; spends nothing.
void disarm(PlayArea& area) {
    area.bombHint->stopAllActions();
    area.bombHint->setPosition(kParked);
    area.bombButton()->stopAllActions();
    setUnitScale(area.bombButton());
    area.bombArmed = false;
}

// Where a hit object comes back in: a point k of the chosen side.
Vec2 reentryPoint(PlayArea& area, bool right) {
    const int k = area.randrange(0, 3);
    return right ? area.rightSpawns[k] : area.leftSpawns[k];
}

}  // namespace

void PlayArea::bombButtonTouched() {
    clickedSound();
    if (storedInt(kBombStock) <= 0) {
        // No bomb to arm: point at the way to earn some. A bomb left armed by the last throw
        // cannot be thrown any more, so the touch takes it back as a disarm would.
        if (bombArmed) disarm(*this);
        wrongTapFeedback();
        if (videoButton->getPosition() != kParked && videoButton->getOpacity() == 255 &&
            videoButton->getNumberOfRunningActions() == 0) {
            videoButton->runAction(pressPulse(unitX() * Scale_XY, unitY()));
        }
        return;
    }
    if (!storedBool(kBombHintShown)) {
        storeBool(kBombHintShown, true);
        bombHint->setPosition(180.f * unitX(), bombButton()->getPositionY());
        const float sx = unitX() * Scale_XY;
        const float sy = unitY();
        bombHint->runAction(RepeatForever::create(
            Sequence::make(ScaleTo::create(1.f, 1.1f * sx, 1.1f * sy), ScaleTo::create(1.f, sx, sy))));
    }
    if (bombArmed) {
        disarm(*this);
        return;
    }
    bombArmed = true;
    const float sx = unitX() * Scale_XY;
    const float sy = unitY();
    bombButton()->runAction(RepeatForever::create(
        Sequence::make(ScaleTo::create(0.2f, 0.9f * sx, 0.9f * sy), ScaleTo::create(0.2f, sx, sy))));
}

void PlayArea::throwBomb() {
    // The stock is tested again here: an armed bomb that missed may have spent the last one.
    if (storedInt(kBombStock) <= 0) {
        disarm(*this);
        wrongTapFeedback();
        return;
    }
    if (bombHint->getNumberOfRunningActions() == 1) {
        bombHint->stopAllActions();
        bombHint->setPosition(kParked);
    }
    storeInt(kBombStock, storedInt(kBombStock) - 1);
    bombLabel->setString(fmt("%d", storedInt(kBombStock)));

    const Vec2 from = launchPoint(*this);
    const Vec2 to = location;
    const float sx = unitX() * Scale_XY;
    const float sy = unitY();
    // the blast area sits at full size on the target for exactly one second
    bombBlast->runAction(Sequence::make(
        Place::create(from), Spawn::make(ScaleTo::create(1.f, sx, sy), MoveTo::create(1.f, to)),
        DelayTime::create(1.f), ScaleTo::create(0.1f, 0.f), Place::create(from), DelayTime::create(1.f)));
    bombSprite->runAction(Sequence::make(
        Place::create(from), Spawn::make(ScaleTo::create(1.f, sx, sy), MoveTo::create(1.f, to)),
        ScaleTo::create(0.3f, 0.f), MoveTo::create(0.3f, from), DelayTime::create(1.f)));
}

void PlayArea::bombBlastTest() {
    // only while the blast area has finished growing; the last step of a scale sets it exactly
    if (bombBlast->getScaleX() != unitX() * Scale_XY) return;
    const Rect blast = bombBlast->getBoundingBox();

    // Every object under the blast is hit in this one frame; the first hit sets off the bang.
    auto hit = [this](Sprite* object, Label* label, int change, const char* text) {
        if (bombButton()->getNumberOfRunningActions() == 1) {
            bombButton()->stopAllActions();
            setUnitScale(bombButton());
        }
        if (bombArmed) {
            bombSmoke->setPosition(bombBlast->getPosition());
            bombSmoke->resetSystem();
            playEffectOnce("bomb.mp3");
        }
        bombArmed = false;
        scoreChange(change);
        if (text) {
            label->setString(text);
            label->setColor(Color3::yellow());
        }
        labelPop(label, object->getPosition());
        bombSmoke->setPosition(bombBlast->getPosition());
        bombSmoke->resetSystem();
    };

    for (int i = 0; i < 8; ++i) {
        if (!smallFish[i]->getBoundingBox().intersectsRect(blast)) continue;
        hit(smallFish[i], fishLabels[i], 10, nullptr);
        reenterSmallFish(i);
    }
    for (int j = 0; j < 6; ++j) {
        Sprite* fish = bigFish[j];
        if (!fish->getBoundingBox().intersectsRect(blast)) continue;
        hit(fish, bigFishLabels[j], 20, "+20");
        // the two to-and-fro swimmers keep heading the way they face; the crossers pick a side
        const bool right = j <= 1 ? fish->isFlippedX() : randrange(0, 1) == 1;
        fish->setPosition(reentryPoint(*this, right));
    }
    for (int k = 0; k < 4; ++k) {
        if (!junk[k]->getBoundingBox().intersectsRect(blast)) continue;
        hit(junk[k], junkLabels[k], 10, "+10");
        const bool right = randrange(0, 1) == 1;
        junk[k]->setPosition(reentryPoint(*this, right));
    }
}

void PlayArea::Update_Bomb(float) {
    bombLabel->setString(fmt("%d", storedInt(kBombStock)));
}
