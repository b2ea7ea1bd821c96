// Catch-count levels: the wanted fish are drawn in a random order; only the fish that was
// wanted when the line went out can be landed, anything else the hook touches is let go.
#include <string>
#include <vector>

#include "app/GameState.hpp"
#include "app/Layout.hpp"
#include "play/PlayArea.hpp"

using namespace engine;

void PlayArea::generateRand1() {
    loopIndex = 0;
    while (loopIndex < 8) {
        redraw = true;
        targetOrder[loopIndex] = randrange(0, 7);
        innerIndex = 0;
        while (redraw && innerIndex < loopIndex) {
            redraw = targetOrder[loopIndex] != targetOrder[innerIndex];
            ++innerIndex;
        }
        // a draw equal to an earlier slot is drawn again for the same slot
        if (redraw) ++loopIndex;
    }
}

void PlayArea::catchCountRules() {
    // the fish wanted when the line went out, even if a landing has moved the cursor since
    const int t = targetOrder[castTarget];
    if (castCatches <= 0 && touchesHook(smallFish[t])) {
        reelIn();
        labelPop(fishLabels[t], smallFish[t]->getPosition());

        starBurst->setPosition(flyingHook->getPosition());
        starBurst->resetSystem();
        Sprite* icon = fishIcons[t];
        icon->setPosition(30.f, 0.f);
        ++castCatches;
        icon->setFlippedX(smallFish[t]->isFlippedX());
        const Vec2 into = (whichLevel == 4 || whichLevel == 6) ? Vec2(110.f, 10.f) : Vec2(90.f, -40.f);
        icon->runAction(Sequence::make(
            ScaleTo::create(0.f, 1.f), Show::create(), DelayTime::create(0.5f), ScaleTo::create(0.5f, 0.6f),
            Spawn::make(ScaleTo::create(0.3f, 0.3f), MoveTo::create(0.3f, into)), Hide::create()));
        playEffectOnce("particle_SFX.mp3");
        std::vector<std::string> frames;
        for (frameIndex = 1; frameIndex <= 6; ++frameIndex)
            frames.push_back(fmt("water_ani_%d.png", frameIndex));
        splashAnimation = Animation::create(std::move(frames), 0.11f);
        auto animate = Animate::create(splashAnimation);
        splashAnimate = animate.get();
        splash->runAction(Sequence::make(DelayTime::create(1.3f), std::move(animate)));
        scheduleOnce(
            "particleSnd", [this](float dt) { particleSnd(dt); }, 1.3f);
        reenterSmallFish(t);

        --targetsLeft;
        targetLabel->setString(fmt("%d", targetsLeft));
        ++targetCursor;
        if (targetCursor == 8) {
            generateRand1();
            targetCursor = 0;
        }
        targetIcon->setTexture(fmt("fish_%d.png", targetOrder[targetCursor]));
        return;
    }
    if (castCatches > 0) return;

    // Anything else is let go at no cost: no score, no label.
    auto letGo = [this](Sprite* object, Sprite* icon) {
        reelIn();
        icon->setPosition(30.f, 0.f);
        ++castCatches;
        icon->setFlippedX(object->isFlippedX());
        icon->runAction(Sequence::make(ScaleTo::create(0.f, 1.f), Show::create(), DelayTime::create(0.5f),
                                       ScaleTo::create(0.5f, 0.6f), Hide::create()));
        const float sx = unitX() * Scale_XY;
        const float sy = unitY();
        object->runAction(
            Sequence::make(Hide::create(), ScaleTo::create(0.f, 0.3f * sx, 0.3f * sy),
                           DelayTime::create(1.1f), Place::create(hookHome()), Show::create(),
                           Spawn::make(MoveTo::create(0.3f, releasePoint()), ScaleTo::create(0.3f, sx, sy))));
        playEffectOnce("Wrong_tap.wav");
    };
    for (int i = 0; i < 8; ++i) {
        if (touchesHook(smallFish[i])) return letGo(smallFish[i], fishIcons[i]);
    }
    for (int j = 0; j < 6; ++j) {
        if (touchesHook(bigFish[j])) return letGo(bigFish[j], bigFishIcons[j]);
    }
    for (int k = 0; k < 4; ++k) {
        if (touchesHook(junk[k])) return letGo(junk[k], junkIcons[k]);
    }
}
