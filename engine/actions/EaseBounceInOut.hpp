#pragma once
#include <memory>

#include "engine/actions/Action.hpp"

namespace engine {

/// Remaps the time of its inner action with the bounce in-out curve of the standard easing
/// equations (0 → 0, 0.5 → 0.5, 1 → 1).
class EaseBounceInOut : public FiniteTimeAction {
public:
    static std::unique_ptr<EaseBounceInOut> create(ActionPtr inner);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
    static float ease(float t);

private:
    ActionPtr m_inner;
};

}  // namespace engine
