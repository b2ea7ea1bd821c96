#include "engine/actions/Action.hpp"

#include <algorithm>

namespace engine {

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
    m_started = true;
    m_finished = false;
}

void FiniteTimeAction::step(float dt) {
    if (isDone()) {
        m_overshoot = dt;
        return;
    }
    m_elapsed += dt;
    if (m_elapsed >= m_duration - kTimeTolerance) {
        m_overshoot = std::max(0.f, m_elapsed - m_duration);
        m_elapsed = m_duration;
        m_finished = true;
        update(1.f);
        return;
    }
    update(m_elapsed / m_duration);
}

std::unique_ptr<FiniteTimeAction> FiniteTimeAction::cloneFinite() const {
    return std::unique_ptr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(clone().release()));
}

}  // namespace engine
