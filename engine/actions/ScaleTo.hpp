#pragma once
#include <memory>

#include "engine/actions/Action.hpp"

namespace engine {

/// From the node's scale when it starts to (sx, sy).
class ScaleTo : public FiniteTimeAction {
public:
    static std::unique_ptr<ScaleTo> create(float duration, float s);
    static std::unique_ptr<ScaleTo> create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    float m_endX = 1.f, m_endY = 1.f, m_startX = 1.f, m_startY = 1.f;

    friend class detail::ActionStepper;
};

}  // namespace engine
