/*
 * Stores a rectangle as its bottom-left corner plus a size and derives the other edges on demand,
 * so a change of origin shifts them all. Both tests build on those edges and expect a width and
 * height of at least zero.
 */
#pragma once
#include "engine/core/Size.hpp"
#include "engine/core/Vec2.hpp"

namespace engine {

/// An axis-aligned rectangle: origin is the bottom-left corner.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }

    /// Edges included.
    constexpr bool containsPoint(Vec2 p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    /// Rectangles that only share an edge intersect.
    constexpr bool intersectsRect(const Rect& o) const {
        // Tests for a gap on either axis and negates it: x ranges 0..10 and 10..20 give 10 < 10,
        // false, so they touch and count as intersecting.
        return !(getMaxX() < o.getMinX() || o.getMaxX() < getMinX() || getMaxY() < o.getMinY() ||
                 o.getMaxY() < getMinY());
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

}  // namespace engine
