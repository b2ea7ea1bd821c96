#pragma once
#include <functional>

#include "engine/core/Vec2.hpp"

namespace engine {

/// One touch. Locations in window points: view (origin top-left, y down) and GL (origin
/// bottom-left, y up).
struct Touch {
    Vec2 viewLocation;
    Vec2 getLocationInView() const { return viewLocation; }
    /// The location converted to GL coordinates by the director (runtime/EventDispatcher.cpp).
    Vec2 getLocation() const;
};

/// Single-touch listener bound to a node, ordered by the node's place in the scene graph
/// (the topmost node first). began returns whether it claims the touch; moved and ended go
/// to the listeners that claimed it. A claiming listener that swallows stops the touch.
struct TouchListener {
    std::function<bool(Touch&)> onBegan;
    std::function<void(Touch&)> onMoved;
    std::function<void(Touch&)> onEnded;
    bool swallow = false;
};

}  // namespace engine
