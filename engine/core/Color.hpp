/*
 * Plain byte colours passed by value: Color3 leaves opacity to be given separately, while Color4
 * carries its own.
 */
#pragma once
#include <cstdint>

namespace engine {

/// An opaque RGB colour, 0-255 per channel.
struct Color3 {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;

    constexpr Color3() = default;
    constexpr Color3(std::uint8_t pr, std::uint8_t pg, std::uint8_t pb) : r(pr), g(pg), b(pb) {}
    // Exact match on all three channels; Label::setColor uses it to ignore a colour that is
    // already set.
    constexpr bool operator==(Color3 o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(Color3 o) const { return !(*this == o); }

    static constexpr Color3 white() { return {255, 255, 255}; }
    static constexpr Color3 black() { return {0, 0, 0}; }
    static constexpr Color3 red() { return {255, 0, 0}; }
    static constexpr Color3 yellow() { return {255, 255, 0}; }
    static constexpr Color3 blue() { return {0, 0, 255}; }
};

/// RGB plus alpha, 0-255 per channel.
struct Color4 {
    // Unlike Color3, which starts white, the default here is black with zero alpha, so an unset
    // Color4 is fully transparent under alpha blending.
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color4() = default;
    constexpr Color4(std::uint8_t pr, std::uint8_t pg, std::uint8_t pb, std::uint8_t pa)
        : r(pr), g(pg), b(pb), a(pa) {}
};

}  // namespace engine
