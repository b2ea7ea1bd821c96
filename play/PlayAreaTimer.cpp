// The level's countdown and its end: once a second the level either ends (goal reached or time
// out) or counts down; two seconds after the end the result goes to the level-complete screen.
#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "base/SceneFlow.hpp"
#include "base/StoredProgress.hpp"
#include "play/PlayArea.hpp"

using namespace engine;

namespace {

bool goalReached(const PlayArea& area) {
    if (viewType == 1) return area.targetsLeft <= 0;
    return area.score > 20 * whichLevel + 49;
}

}  // namespace

void PlayArea::Timer(float) {
    // the label shows 0 for a whole second before the time-out is noticed
    if (timeLeft <= 0 || goalReached(*this)) {
        endLevel();
        return;
    }
    --timeLeft;
    timerLabel->setString(fmt("%d", timeLeft));
}

void PlayArea::endLevel() {
    whichLevel = savedLevel;
    // no touch or key reaches anything until the next screen switches input on again
    Director::getInstance()->getEventDispatcher().setEnabled(false);
    unschedule("Timer");
    // the video offer ends with the level: a reward popup now would freeze the hand-over under
    // a popup that no touch can reach, and a closing video would restart the countdown
    unschedule("funBombGet");
    // a hook still in the water may change the score meanwhile
    scheduleOnce(
        "lvlComplete", [this](float dt) { lvlComplete(dt); }, 2.f);
}

void PlayArea::lvlComplete(float) {
    SCORE = score;
    // catch-count levels: the targets landed, plus three
    if (viewType == 1) SCORE = whichLevel / 2 + 8 - targetsLeft;
    addToStoredInt("globleScore", SCORE);
    follow(Exit::LevelEnded);
}
