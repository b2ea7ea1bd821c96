#pragma once
#include "engine/core/Rect.hpp"
#include "engine/core/Vec2.hpp"

namespace engine {

/// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    float a = 1.f, b = 0.f, c = 0.f, d = 1.f, tx = 0.f, ty = 0.f;

    static constexpr AffineTransform identity() { return {}; }

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// This transform after `inner`: result(p) = this(inner(p)).
    AffineTransform operator*(const AffineTransform& inner) const;
    AffineTransform inverse() const;
    /// Axis-aligned box of a rectangle through this transform.
    Rect applyToRect(const Rect& r) const;
};

}  // namespace engine
