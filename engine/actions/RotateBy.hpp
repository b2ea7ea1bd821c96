#pragma once
#include <memory>

#include "engine/actions/Action.hpp"

namespace engine {

/// Degrees, clockwise, added to the rotation the node has when it starts.
class RotateBy : public FiniteTimeAction {
public:
    static std::unique_ptr<RotateBy> create(float duration, float deltaDegrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    float m_delta = 0.f, m_start = 0.f;

    friend class detail::ActionStepper;
};

}  // namespace engine
