#pragma once
#include <memory>

#include "engine/actions/Action.hpp"

namespace engine {

/// Plays its inner action `times` times in a row.
class Repeat : public FiniteTimeAction {
public:
    static std::unique_ptr<Repeat> create(ActionPtr inner, unsigned times);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    ActionPtr m_inner;
    unsigned m_times = 1, m_done = 0;
};

}  // namespace engine
