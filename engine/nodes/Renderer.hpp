#pragma once
#include <cstdint>
#include <string>

#include "engine/core/AffineTransform.hpp"
#include "engine/core/Color.hpp"
#include "engine/core/Size.hpp"

namespace engine {

class Label;
struct ParticleConfig;
struct Particle;

/// What nodes draw through: the SDL renderer (desktop, Android, the sim's shots) and the WebGL
/// one (the browser) implement it, with the maths they share in runtime/detail/DrawMath.hpp.
/// `world` maps the node's own space (points, y up) to design points of the window.
/// NullRenderer, below, draws nothing.
class Renderer {
public:
    virtual ~Renderer() = default;
    /// A picture filling (0,0)-(size) of the node's space; flipX mirrors it.
    virtual void drawPicture(const std::string& picture, Size size, const AffineTransform& world,
                             Color3 color, std::uint8_t opacity, bool flipX) = 0;
    /// A solid rectangle (0,0)-(size).
    virtual void drawRect(Size size, const AffineTransform& world, Color4 color) = 0;
    virtual void drawLabel(const Label& label, const AffineTransform& world) = 0;
    /// `count` particles of one system: each a square of its `size` points (stretched upwards by
    /// the config's `stretch`, turned by its spin) centred on its position, through `world`.
    virtual void drawParticles(const ParticleConfig& config, const Particle* particles, std::size_t count,
                               const AffineTransform& world, std::uint8_t opacity) = 0;
    /// Restricts drawing to a window-space rectangle (design points) until popClip().
    virtual void pushClip(const Rect& windowRect) = 0;
    virtual void popClip() = 0;
};

/// Draws nothing.
class NullRenderer : public Renderer {
public:
    void drawPicture(const std::string&, Size, const AffineTransform&, Color3, std::uint8_t, bool) override {}
    void drawRect(Size, const AffineTransform&, Color4) override {}
    void drawLabel(const Label&, const AffineTransform&) override {}
    void drawParticles(const ParticleConfig&, const Particle*, std::size_t, const AffineTransform&,
                       std::uint8_t) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
};

}  // namespace engine
