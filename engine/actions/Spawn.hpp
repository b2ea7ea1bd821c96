/*
 * Groups several actions into one finite-time action, built from a ready vector or from loose
 * arguments that make() packs into one.
 */
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/actions/Action.hpp"

namespace engine {

/// Plays its parts together; lasts as long as the longest.
class Spawn : public FiniteTimeAction {
public:
    static std::unique_ptr<Spawn> create(std::vector<ActionPtr> actions);
    template <class... A>
    static std::unique_ptr<Spawn> make(A&&... actions) {
        return create(actionList(std::forward<A>(actions)...));
    }
    void startWithTarget(Node* target) override;
    // ActionStepper has no step kind for this class, so it is stepped through this virtual call
    // and, while unfinished inside a Sequence, counts as Called, never Running.
    void step(float dt) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    std::vector<ActionPtr> m_actions;
};

}  // namespace engine
