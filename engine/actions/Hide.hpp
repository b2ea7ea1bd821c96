#pragma once
#include <memory>

#include "engine/actions/Action.hpp"

namespace engine {

/// Hides the node. Instant: takes effect at the step that reaches it.
class Hide : public FiniteTimeAction {
public:
    static std::unique_ptr<Hide> create();
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
};

}  // namespace engine
