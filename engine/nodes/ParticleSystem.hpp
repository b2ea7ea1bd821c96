#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/nodes/Node.hpp"

namespace engine {

/// Settings of a particle emitter. Property-list files (XML plist, a top-level <dict>) carry
/// these keys; a missing key keeps the default shown, a malformed file gives an emitter that
/// emits nothing:
///   maxParticles (int, 100)              duration (s, -1 = for ever)
///   particleLifespan, particleLifespanVariance (s, 1, 0)
///   angle, angleVariance (degrees, counter-clockwise from +x, 90, 0)
///   speed, speedVariance (points/s, 100, 0)
///   gravityx, gravityy (points/s², 0, 0)
///   sourcePositionVariancex, sourcePositionVariancey (points, 0, 0)
///   startParticleSize, startParticleSizeVariance, finishParticleSize (points, 16, 0, 16)
///   rotationStart, rotationEnd (degrees, 0, 0)
///   startColorRed|Green|Blue|Alpha, finishColorRed|Green|Blue|Alpha (0-1, 1 and 0 alpha)
///   emissionRate (particles/s; defaults to maxParticles / particleLifespan)
///   textureFileName (picture, "" = a soft round dot)
///   blendAdditive (bool, false; or blendFuncDestination = 1 for additive)
struct ParticleConfig {
    int maxParticles = 100;
    float duration = -1.f;
    float life = 1.f, lifeVar = 0.f;
    float angle = 90.f, angleVar = 0.f;
    float speed = 100.f, speedVar = 0.f;
    Vec2 gravity;
    Vec2 positionVar;
    float startSize = 16.f, startSizeVar = 0.f, endSize = 16.f;
    float startSpin = 0.f, endSpin = 0.f;
    float startColor[4] = {1, 1, 1, 1};
    float endColor[4] = {1, 1, 1, 0};
    float emissionRate = 100.f;
    std::string texture;
    bool additive = false;
    /// Height of each particle over its width (1 = square); the built-in rain draws streaks.
    float stretch = 1.f;
};

/// One live particle, in the emitter's own space.
struct Particle {
    Vec2 pos;
    Vec2 velocity;
    float life = 0.f, totalLife = 1.f;
    float size = 0.f, startSize = 0.f, endSize = 0.f;
    float spin = 0.f, startSpin = 0.f, endSpin = 0.f;
    float color[4] = {1, 1, 1, 1};
};

/// A particle emitter. Advances with the director's clock (stops while it is paused).
/// Emission starts when it enters the running scene unless stopSystem() was called.
class ParticleSystem : public Node {
public:
    /// Reads a property-list file through the engine's asset source.
    static std::unique_ptr<ParticleSystem> create(const std::string& plistFile);
    static std::unique_ptr<ParticleSystem> createWithConfig(const ParticleConfig& config);
    /// The built-in rain effect: streaks falling over the window width.
    static std::unique_ptr<ParticleSystem> createRain();
    std::string typeName() const override { return "ParticleSystem"; }

    /// Clears live particles and starts emitting again from the beginning of its duration.
    void resetSystem();
    /// Stops emitting; live particles finish their lives.
    void stopSystem();
    bool isActive() const { return m_active; }
    const std::string& getFile() const { return m_file; }
    const ParticleConfig& getConfig() const { return m_config; }
    const std::vector<Particle>& getParticles() const { return m_particles; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    std::string m_file;
    ParticleConfig m_config;
    std::vector<Particle> m_particles;
    bool m_active = true;
    float m_elapsed = 0.f;
    float m_emitCarry = 0.f;
};

}  // namespace engine
