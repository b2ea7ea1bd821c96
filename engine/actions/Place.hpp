/*
 * Packs a position jump as an action.
 */
#pragma once
#include <memory>

#include "engine/actions/Action.hpp"
#include "engine/core/Vec2.hpp"

namespace engine {

/// Sets the node's position.
class Place : public FiniteTimeAction {
public:
    static std::unique_ptr<Place> create(Vec2 position);
    // Needs no start state of its own, since m_pos is absolute.
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    Vec2 m_pos;
};

}  // namespace engine
