#pragma once
#include <memory>

#include "engine/actions/Action.hpp"

namespace engine {

/// Restarts its inner action at once when it ends, carrying leftover time. Never done.
class RepeatForever : public Action {
public:
    static std::unique_ptr<RepeatForever> create(ActionPtr inner);
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    std::unique_ptr<Action> clone() const override;

private:
    ActionPtr m_inner;

    friend class detail::ActionStepper;
};

}  // namespace engine
