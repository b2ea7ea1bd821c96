#pragma once
#include <memory>

#include "engine/actions/MoveBy.hpp"
#include "engine/core/Vec2.hpp"

namespace engine {

/// A MoveBy whose delta (target − position) is fixed when it starts.
class MoveTo : public MoveBy {
public:
    static std::unique_ptr<MoveTo> create(float duration, Vec2 target);
    void startWithTarget(Node* target) override;
    std::unique_ptr<Action> clone() const override;

private:
    Vec2 m_end;
};

}  // namespace engine
