// Catch-count levels: the wanted fish are drawn in a random order; only the fish that was
// wanted when the line went out can be landed, anything else the hook touches is let go.
#include <string>

#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "play/PlayArea.hpp"

using namespace engine;

void PlayArea::generateRand1() {
    drawPermutation(targetOrder.data(), static_cast<int>(targetOrder.size()));
}

void PlayArea::catchCountRules() {
    // the fish wanted when the line went out, even if a landing has moved the cursor since
    const int t = targetOrder[castTarget];
    if (castCatches <= 0 && touchesHook(smallFish[t])) {
        reelIn();
        hangAndLand(t, (whichLevel == 4 || whichLevel == 6) ? Vec2(110.f, 10.f) : Vec2(90.f, -40.f));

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
        throwBack(object, icon);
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
