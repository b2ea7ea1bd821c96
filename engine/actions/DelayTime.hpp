#pragma once
#include <memory>

#include "engine/actions/Action.hpp"

namespace engine {

/// Waits; does nothing to the node.
class DelayTime : public FiniteTimeAction {
public:
    static std::unique_ptr<DelayTime> create(float duration);
    void update(float) override {}
    std::unique_ptr<Action> clone() const override;
};

}  // namespace engine
