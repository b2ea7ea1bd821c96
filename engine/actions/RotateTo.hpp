#pragma once
#include <memory>

#include "engine/actions/Action.hpp"

namespace engine {

/// Degrees, clockwise. Turns the shortest way: the difference is normalised into [−180, 180).
class RotateTo : public FiniteTimeAction {
public:
    static std::unique_ptr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    float m_end = 0.f, m_start = 0.f, m_diff = 0.f;

    friend class detail::ActionStepper;
};

}  // namespace engine
