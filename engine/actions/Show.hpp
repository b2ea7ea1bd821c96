#pragma once
#include <memory>

#include "engine/actions/Action.hpp"

namespace engine {

/// Shows the node. Instant: takes effect at the step that reaches it.
class Show : public FiniteTimeAction {
public:
    static std::unique_ptr<Show> create();
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;
};

}  // namespace engine
