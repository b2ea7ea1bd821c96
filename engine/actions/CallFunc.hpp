/*
 * Wraps a callable as an action, so code can run between timed steps.
 */
#pragma once
#include <functional>
#include <memory>

#include "engine/actions/Action.hpp"

namespace engine {

/// Calls a function (once, when reached).
class CallFunc : public FiniteTimeAction {
public:
    static std::unique_ptr<CallFunc> create(std::function<void()> fn);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    std::function<void()> m_fn;
    // Stops later updates in the same run from calling m_fn again.
    bool m_called = false;
};

}  // namespace engine
