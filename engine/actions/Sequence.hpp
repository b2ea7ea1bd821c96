#pragma once
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "engine/actions/Action.hpp"

namespace engine {

/// Plays its parts in order, sharing time by their durations; zero-duration parts take effect
/// when reached.
class Sequence : public FiniteTimeAction {
public:
    static std::unique_ptr<Sequence> create(std::vector<ActionPtr> actions);
    template <class... A>
    static std::unique_ptr<Sequence> make(A&&... actions) {
        return create(actionList(std::forward<A>(actions)...));
    }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    /// m_actions[m_current], read without the list each step: the active inner action.
    FiniteTimeAction* part() const { return static_cast<FiniteTimeAction*>(m_activeInner); }

    std::size_t m_current = 0;
    std::vector<ActionPtr> m_actions;

    friend class detail::ActionStepper;
};

}  // namespace engine
