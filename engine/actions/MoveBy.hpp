#pragma once
#include <memory>

#include "engine/actions/Action.hpp"
#include "engine/core/Vec2.hpp"

namespace engine {

/// Relative: each step adds the change of its own interpolated position since its previous
/// step, so a node moved elsewhere mid-move keeps moving by the same amounts.
class MoveBy : public FiniteTimeAction {
public:
    static std::unique_ptr<MoveBy> create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

protected:
    Vec2 m_delta;
    Vec2 m_previous;  // interpolated offset applied so far
    Vec2 m_origin;    // where the node would have started had nobody else moved it
    Vec2 m_lastSet;   // position this action set last; anything else means the node was moved
    bool m_snapEnd = false;
    Vec2 m_snapTo;

    friend class detail::ActionStepper;
};

}  // namespace engine
