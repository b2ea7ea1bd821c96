/*
 * Small value type for 2D arithmetic, in which all operators but += and -= leave their operands
 * unchanged.
 */
#pragma once
#include <cmath>

namespace engine {

/// A point or vector in points; y grows upwards.
struct Vec2 {
    float x = 0.f;
    float y = 0.f;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    // Compares floats exactly, without tolerance, so two results reached by different calculations
    // may differ through rounding.
    constexpr bool operator==(Vec2 o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(Vec2 o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    // The order of the points does not matter: (1, 1) and (4, 5) differ by 3 and 4, giving 5
    // either way.
    float distance(Vec2 o) const { return (*this - o).length(); }
};

}  // namespace engine
