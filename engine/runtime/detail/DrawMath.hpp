#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/AffineTransform.hpp"
#include "engine/core/Rect.hpp"
#include "engine/core/Size.hpp"
#include "engine/core/Vec2.hpp"
#include "engine/nodes/ParticleSystem.hpp"

namespace engine {
namespace detail {

/// Label pictures not drawn for this many frames are let go.
constexpr unsigned long long kLabelKeepFrames = 3;
/// The side, in pixels, of the soft dot drawn for particles without a picture.
constexpr int kDotSize = 32;

/// A unit value (0 to 1, clamped) as a byte.
inline std::uint8_t toByte(float unit) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.f, 1.f) * 255.f));
}

/// From the window's design points (y up) to the output's pixels (rows top-down).
struct PixelMap {
    float scaleX = 1.f;
    float scaleY = 1.f;
    float designHeight = 1.f;

    /// The design size stretched over an output of width x height pixels (each at least 1).
    static PixelMap fit(Size design, int width, int height) {
        PixelMap m;
        const float designWidth = design.width > 0.f ? design.width : 1.f;
        m.designHeight = design.height > 0.f ? design.height : 1.f;
        m.scaleX = static_cast<float>(width) / designWidth;
        m.scaleY = static_cast<float>(height) / m.designHeight;
        return m;
    }

    Vec2 toPixels(Vec2 design) const { return {design.x * scaleX, (designHeight - design.y) * scaleY}; }
};

/// The four corners of (0,0)-(size) in a node's space, in output pixels: its origin first,
/// then along its x axis and round.
inline void rectCorners(Size size, const AffineTransform& world, const PixelMap& map, Vec2 out[4]) {
    const Vec2 local[4] = {{0.f, 0.f}, {size.width, 0.f}, {size.width, size.height}, {0.f, size.height}};
    for (int i = 0; i < 4; ++i) out[i] = map.toPixels(world.apply(local[i]));
}

/// Picture coordinates for rectCorners' corners (u, v pairs): picture rows run top-down while
/// y grows upwards, so v = 1 at the bottom edge; u0 > u1 mirrors the picture.
inline void rectUv(float u0, float u1, float out[8]) {
    const float uv[8] = {u0, 1.f, u1, 1.f, u1, 0.f, u0, 0.f};
    std::copy(uv, uv + 8, out);
}

/// One particle's square (stretched upwards by `stretch`, turned by its spin) in output pixels,
/// in rectCorners' order. False when the particle has no size and covers nothing.
inline bool particleCorners(const Particle& p, float stretch, const AffineTransform& world,
                            const PixelMap& map, Vec2 out[4]) {
    if (p.size <= 0.f) return false;
    constexpr float kPi = 3.14159265358979f;
    static const float kCornerX[4] = {-1.f, 1.f, 1.f, -1.f};
    static const float kCornerY[4] = {-1.f, -1.f, 1.f, 1.f};
    const float half = p.size * 0.5f;
    // spin is clockwise, like node rotation
    const float radians = -p.spin * kPi / 180.f;
    const float cs = std::cos(radians) * half;
    const float sn = std::sin(radians) * half;
    for (int c = 0; c < 4; ++c) {
        const float ky = kCornerY[c] * stretch;
        const Vec2 local{p.pos.x + kCornerX[c] * cs - ky * sn, p.pos.y + kCornerX[c] * sn + ky * cs};
        out[c] = map.toPixels(world.apply(local));
    }
    return true;
}

/// The soft dot's pixels, kDotSize square, RGBA rows top-down: white, fading smoothly from the
/// centre to nothing at the edge.
inline std::vector<std::uint8_t> softDotPixels() {
    std::vector<std::uint8_t> pixels(kDotSize * kDotSize * 4);
    const float radius = kDotSize * 0.5f;
    for (int y = 0; y < kDotSize; ++y) {
        for (int x = 0; x < kDotSize; ++x) {
            const float dx = (x + 0.5f - radius) / radius;
            const float dy = (y + 0.5f - radius) / radius;
            const float fall = std::max(0.f, 1.f - std::sqrt(dx * dx + dy * dy));
            std::uint8_t* p = &pixels[(y * kDotSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = toByte(fall * fall * (3.f - 2.f * fall));
        }
    }
    return pixels;
}

/// A clip in whole output pixels.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;

    /// A window rectangle (design points) widened to whole pixels; rows counted from the top
    /// (`rowsFromTop`) or from the bottom, as GL's scissor counts them.
    static PixelBox around(const Rect& windowRect, const PixelMap& map, bool rowsFromTop) {
        const int x0 = static_cast<int>(std::floor(windowRect.getMinX() * map.scaleX));
        const int x1 = static_cast<int>(std::ceil(windowRect.getMaxX() * map.scaleX));
        const float bottom = rowsFromTop ? map.designHeight - windowRect.getMaxY() : windowRect.getMinY();
        const float top = rowsFromTop ? map.designHeight - windowRect.getMinY() : windowRect.getMaxY();
        const int y0 = static_cast<int>(std::floor(bottom * map.scaleY));
        const int y1 = static_cast<int>(std::ceil(top * map.scaleY));
        return PixelBox{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }

    /// What this box and `outer` share (empty when nothing).
    PixelBox within(const PixelBox& outer) const {
        const int ix0 = std::max(x, outer.x);
        const int iy0 = std::max(y, outer.y);
        const int ix1 = std::min(x + w, outer.x + outer.w);
        const int iy1 = std::min(y + h, outer.y + outer.h);
        return PixelBox{ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
    }

    bool empty() const { return w <= 0 || h <= 0; }
};

/// Lets go of the label pictures of `labels` (a map whose values have `lastUsed`) not drawn for
/// kLabelKeepFrames frames: `release` gets each entry before it goes.
template <class Map, class Release>
void dropStaleLabels(Map& labels, unsigned long long frame, Release release) {
    for (auto it = labels.begin(); it != labels.end();) {
        if (frame - it->second.lastUsed > kLabelKeepFrames) {
            release(it->second);
            it = labels.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace detail
}  // namespace engine
