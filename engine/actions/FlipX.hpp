#pragma once
#include <memory>

#include "engine/actions/Action.hpp"

namespace engine {

/// Sets a sprite's horizontal flip.
class FlipX : public FiniteTimeAction {
public:
    static std::unique_ptr<FlipX> create(bool flipped);
    void update(float t) override;
    std::unique_ptr<Action> clone() const override;

private:
    bool m_flip = false;
};

}  // namespace engine
