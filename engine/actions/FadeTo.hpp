#pragma once
#include <memory>

#include "engine/actions/Action.hpp"

namespace engine {

/// From the node's opacity when it starts to `opacity` (0-255).
class FadeTo : public FiniteTimeAction {
public:
    static std::unique_ptr<FadeTo> create(float duration, int opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    int m_end = 255, m_start = 255;

    friend class detail::ActionStepper;
};

}  // namespace engine
