// The play area's touches: one fixed chain of hit tests per touch, the aiming of line and hook
// at the tapped point, the two-second cast and the feedback of a tap on a tutorial edge.
#include <cmath>

#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "play/PlayArea.hpp"

using namespace engine;

namespace {

// 180/π as the game has always rounded it.
constexpr float kDegreesPerRadian = 57.29578f;

bool idle(const Node* node) {
    return !node || node->getNumberOfRunningActions() == 0;
}

bool contains(const Node* node, Vec2 p) {
    return node && node->getBoundingBox().containsPoint(p);
}

// Touches at or above the water line are out of the water.
bool inWater(Vec2 p) {
    return p.y < 400.f * unitY();
}

float normalised(float degrees) {
    if (degrees >= 180.f) return degrees - 360.f;
    if (degrees < -180.f) return degrees + 360.f;
    return degrees;
}

}  // namespace

bool PlayArea::onTouchBegan(Touch& touch) {
    location = touchInLayer(touch, this);
    const bool rodsIdle = idle(rope) && idle(flyingHook);

    // a tap on the pause button, then a rejected tap on a tutorial edge
    if (contains(backButton, location)) {
        PausePopup();
        return true;
    }
    bool edgeTap = false;
    if (!bombArmed && rodsIdle && (contains(edgeMarks[0], location) || contains(edgeMarks[1], location))) {
        wrongTapFeedback();
        showCastZone();
        edgeTap = true;
    }
    if (!edgeTap) {
        if (!bombArmed && rodsIdle && inWater(location) && viewType != 2) {
            cast();
            return true;
        }
        if (contains(videoButton, location) && videoButton->getOpacity() == 255) {
            startRewardedVideo();
            return true;
        }
        if (contains(bombButton(), location) && idle(bombBlast) && idle(openNet)) {
            bombButtonTouched();
            return true;
        }
        if (bombArmed) {
            if (idle(bombBlast) && inWater(location)) {
                throwBomb();
                return true;
            }
        } else if (viewType == 2 && idle(openNet) && inWater(location)) {
            throwNet();
            return true;
        }
    }

    // every lock is tested; a lock still busy with its own action is left alone
    for (loopIndex = 0; loopIndex < 4; ++loopIndex) {
        Sprite* lock = lockButtons[loopIndex];
        if (contains(lock, location) && idle(lock)) {
            lock->setOpacity(254);
            informativePopup();
        }
    }
    return true;
}

void PlayArea::onTouchMoved(Touch& touch) {
    location = touchInLayer(touch, this);
}

void PlayArea::onTouchEnded(Touch& touch) {
    location = touchInLayer(touch, this);
}

void PlayArea::cast() {
    castCatches = 0;
    if (viewType == 1) castTarget = targetCursor;
    // the first levels only cast inside the tutorial zone
    if (whichLevel <= 2 && !contains(tapZone, location)) {
        showCastZone();
        return;
    }
    if (!rope || !flyingHook || !rodHook) return;
    firstCastMade();
    rodHook->runAction(Sequence::make(Hide::create(), DelayTime::create(2.f), Show::create()));
    rotateNodeToPoint(rope, location);
    rotateNodeToPoint1(flyingHook, location);
}

float PlayArea::getAngleOfTwoVectors(Vec2 from, Vec2 to) {
    aimDeltaX = to.x - from.x;
    aimDeltaY = to.y - from.y;
    return -std::atan2(aimDeltaY, aimDeltaX) * kDegreesPerRadian;
}

float PlayArea::getCurrentAngle(Node* node) {
    normalizedRotation = normalised(node->getRotation());
    return normalizedRotation;
}

float PlayArea::getAngleDifference(float angle1, float angle2) {
    angleDelta = normalised(angle1 - angle2);
    return angleDelta;
}

namespace {

// The aim shared by line and hook: the node turned from where it points now towards `point`.
void aimAt(PlayArea& area, Node* node, Vec2 point) {
    area.angleToPoint = area.getAngleOfTwoVectors(node->getPosition(), point);
    area.currentAngle = area.getCurrentAngle(node);
    area.angleDelta = area.getAngleDifference(area.angleToPoint, area.currentAngle);
    area.aimAngle = area.currentAngle + area.angleDelta;
}

}  // namespace

void PlayArea::rotateNodeToPoint(Node* node, Vec2 point) {
    aimAt(*this, node, point);
    // unrotated the line hangs straight down from its top, so −90 points it at the touch
    const float reach = node->getPosition().distance(location);
    node->runAction(Sequence::make(Show::create(), RotateTo::create(0.f, aimAngle - 90.f),
                                   ScaleTo::create(0.5f, unitX(), reach), DelayTime::create(1.f),
                                   ScaleTo::create(0.5f, unitX() * Scale_XY, 5.f * unitY()),
                                   RotateTo::create(0.f, 0.f), Hide::create()));
}

void PlayArea::rotateNodeToPoint1(Node* node, Vec2 point) {
    aimAt(*this, node, point);
    node->runAction(Sequence::make(
        Show::create(), Spawn::make(RotateTo::create(0.5f, aimAngle - 90.f), MoveTo::create(0.5f, location)),
        DelayTime::create(1.f), Spawn::make(RotateTo::create(0.5f, 0.f), MoveTo::create(0.5f, hookHome())),
        Hide::create()));
}

void PlayArea::wrongTapFeedback() {
    playEffectOnce("Wrong_tap.wav");
    // a shake on top of the boat's own rocking
    boat->runAction(Sequence::make(RotateBy::create(0.1f, -1.f), RotateTo::create(0.1f, 0.f),
                                   RotateBy::create(0.1f, 1.f), RotateTo::create(0.1f, 0.f)));
}
