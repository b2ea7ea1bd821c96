/*
 * Starts and drives the clock that timed actions share: a start stores the target, rewinds the
 * clock and derives the values that each step reads, and a step hands its time to the inline
 * clock.
 */
#include "engine/actions/Action.hpp"

#include <algorithm>

#include "engine/nodes/detail/NodeRuntime.hpp"

namespace engine {

void detail::ActionDelete::operator()(Action* action) const noexcept {
    delete action;
}

void detail::startAction(Action& action, Node* target) {
    action.startWithTarget(target);
}

bool detail::isActionRunning(const Action& action) {
    return !action.isStopped() && !action.isDone();
}

namespace {
// Absorbs float rounding: 60 frames of 1/60 s finish a one-second action.
constexpr float kTimeTolerance = 1e-4f;
}  // namespace

void Action::startWithTarget(Node* target) {
    m_target = target;
}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0.f;
    m_overshoot = 0.f;
    // A one-second action ends at 0.9999 s. With a zero duration the end is negative, so even a
    // step of 0 finishes it.
    m_endTime = m_duration - kTimeTolerance;
    m_invDuration = m_duration > 0.f ? 1.f / m_duration : 0.f;
    m_started = true;
    m_finished = false;
}

void FiniteTimeAction::step(float dt) {
    advanceClock(dt);
}

std::unique_ptr<FiniteTimeAction> FiniteTimeAction::cloneFinite() const {
    return std::unique_ptr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(clone().release()));
}

}  // namespace engine
