/*
 * Simulates a particle emitter on the CPU and hands its live particles to the renderer. Settings
 * come from a property list, a ready config or the built-in rain, and all of them pass through
 * createWithConfig, which bounds the particle count. Entering a scene schedules update, which
 * first ages and moves the particles already alive and then emits new ones while m_active is set.
 * draw only reads the result, so everything that changes over time happens in update.
 */
#include "engine/nodes/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "engine/nodes/PlistReader.hpp"
#include "engine/nodes/Renderer.hpp"
#include "engine/nodes/detail/NodeRuntime.hpp"
#include "engine/services/AssetSource.hpp"
#include "engine/services/RandomSource.hpp"

namespace engine {

namespace {

constexpr int kParticleLimit = 20000;
constexpr float kDegToRad = 3.14159265358979f / 180.f;

class PlistValues {
public:
    explicit PlistValues(const std::map<std::string, std::string>& v) : m_values(v) {}
    bool has(const char* key) const { return m_values.count(key) != 0; }
    // Accepts "true" and "false" as 1 and 0, otherwise the leading number of the text, so "12px"
    // reads as 12. Text with no number, and values that are infinite or NaN, give the fallback, so
    // callers get a finite result whenever their fallback is finite.
    float number(const char* key, float fallback) const {
        auto it = m_values.find(key);
        if (it == m_values.end()) return fallback;
        if (it->second == "true") return 1.f;
        if (it->second == "false") return 0.f;
        char* end = nullptr;
        const float v = std::strtof(it->second.c_str(), &end);
        return (end == it->second.c_str() || !std::isfinite(v)) ? fallback : v;
    }
    std::string text(const char* key) const {
        auto it = m_values.find(key);
        return it == m_values.end() ? std::string() : it->second;
    }

private:
    // Held by reference: the map must outlive this reader.
    const std::map<std::string, std::string>& m_values;
};

ParticleConfig configFrom(const PlistValues& p) {
    ParticleConfig c;
    // clamped while still a float: a count beyond int (1e30) has no int to convert to
    const float count = p.number("maxParticles", static_cast<float>(c.maxParticles));
    c.maxParticles = static_cast<int>(std::clamp(count, 0.f, static_cast<float>(kParticleLimit)));
    c.duration = p.number("duration", c.duration);
    c.life = p.number("particleLifespan", c.life);
    c.lifeVar = p.number("particleLifespanVariance", c.lifeVar);
    c.angle = p.number("angle", c.angle);
    c.angleVar = p.number("angleVariance", c.angleVar);
    c.speed = p.number("speed", c.speed);
    c.speedVar = p.number("speedVariance", c.speedVar);
    c.gravity = {p.number("gravityx", 0.f), p.number("gravityy", 0.f)};
    c.positionVar = {p.number("sourcePositionVariancex", 0.f), p.number("sourcePositionVariancey", 0.f)};
    c.startSize = p.number("startParticleSize", c.startSize);
    c.startSizeVar = p.number("startParticleSizeVariance", c.startSizeVar);
    c.endSize = p.number("finishParticleSize", c.endSize);
    c.startSpin = p.number("rotationStart", c.startSpin);
    c.endSpin = p.number("rotationEnd", c.endSpin);
    const char* start[4] = {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha"};
    const char* finish[4] = {"finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha"};
    for (int i = 0; i < 4; ++i) {
        c.startColor[i] = p.number(start[i], c.startColor[i]);
        c.endColor[i] = p.number(finish[i], c.endColor[i]);
    }
    // Without the key, the rate is what keeps the emitter full: 100 particles living 2 s need 50
    // per second. The life check avoids a division by zero. A key that is present but unreadable
    // gives 0, not this derived rate.
    c.emissionRate = p.has("emissionRate")
                         ? p.number("emissionRate", 0.f)
                         : (c.life > 0.f ? static_cast<float>(c.maxParticles) / c.life : 0.f);
    c.texture = p.text("textureFileName");
    c.additive = p.number("blendAdditive", 0.f) != 0.f || p.number("blendFuncDestination", 0.f) == 1.f;
    return c;
}

/// Uniform in [-1, 1].
float randomMinus1To1() {
    // Dividing by 2^32 - 1 makes both ends reachable: 0 gives -1 and 4294967295 gives 1.
    const std::uint32_t r = detail::nodeRandom().next32();
    return static_cast<float>(static_cast<double>(r) / 4294967295.0 * 2.0 - 1.0);
}

}  // namespace

std::unique_ptr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    std::map<std::string, std::string> values;
    std::unique_ptr<ParticleSystem> system;
    if (readPlistDict(detail::nodeAssets().readText(plistFile), values)) {
        system = createWithConfig(configFrom(PlistValues(values)));
    } else {
        // unreadable or malformed: an emitter that emits nothing
        ParticleConfig none;
        none.maxParticles = 0;
        none.emissionRate = 0.f;
        system = createWithConfig(none);
    }
    system->m_file = plistFile;
    return system;
}

std::unique_ptr<ParticleSystem> ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto system = std::make_unique<ParticleSystem>();
    system->m_config = config;
    // Configs built in code have not been through configFrom, so the count is bounded here too. A
    // negative one would turn into a huge limit when update converts it to size_t.
    system->m_config.maxParticles = std::min(kParticleLimit, std::max(0, config.maxParticles));
    system->m_particles.reserve(static_cast<std::size_t>(system->m_config.maxParticles));
    return system;
}

std::unique_ptr<ParticleSystem> ParticleSystem::createRain() {
    const Size win = detail::nodeWinSize();
    ParticleConfig c;
    c.maxParticles = 400;
    c.life = 1.6f;
    c.lifeVar = 0.3f;
    c.angle = 260.f;  // down and a little to the left
    c.angleVar = 2.f;
    c.speed = 620.f;
    c.speedVar = 80.f;
    c.gravity = {0.f, -120.f};
    c.positionVar = {win.width * 0.5f, 0.f};
    // thin streaks, about 2 × 22 points
    c.startSize = 2.f;
    c.startSizeVar = 0.5f;
    c.endSize = 2.f;
    c.stretch = 11.f;
    const float start[4] = {0.78f, 0.86f, 1.f, 0.7f};
    const float finish[4] = {0.78f, 0.86f, 1.f, 0.35f};
    std::copy(start, start + 4, c.startColor);
    std::copy(finish, finish + 4, c.endColor);
    // 220 per second living 1.6 s on average keeps about 352 drops alive, under the cap of 400.
    c.emissionRate = 220.f;
    auto system = createWithConfig(c);
    system->m_file = "rain";
    system->setPosition(win.width * 0.5f, win.height);
    return system;
}

void ParticleSystem::resetSystem() {
    m_particles.clear();
    m_active = true;
    m_elapsed = 0.f;
    m_emitCarry = 0.f;
}

// Live particles go on moving and fading, because update ages them before it looks at m_active.
// Dropping the carry discards any fraction of a particle still owed.
void ParticleSystem::stopSystem() {
    m_active = false;
    m_emitCarry = 0.f;
}

// Leaves m_active and m_elapsed as they are: an emitter stopped beforehand stays stopped, and one
// entering again continues its duration instead of restarting it.
void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();  // the director's clock: stops while it is paused
}

void ParticleSystem::onExit() {
    Node::onExit();
}

void ParticleSystem::update(float dt) {
    const ParticleConfig& c = m_config;
    for (std::size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.life -= dt;
        if (p.life <= 0.f) {
            // The last particle fills the gap, which makes removal cheap but does not keep the
            // order. The index stays put so that the particle moved here is aged in this frame as
            // well.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        p.velocity += c.gravity * dt;
        p.pos += p.velocity * dt;
        // Share of the life already spent, from 0 at birth towards 1. With 0.5 s left of 2 s it is
        // 0.75, so a size going from 16 to 0 is now 4.
        const float k = p.totalLife > 0.f ? 1.f - p.life / p.totalLife : 1.f;
        p.size = std::max(0.f, p.startSize + (p.endSize - p.startSize) * k);
        p.spin = p.startSpin + (p.endSpin - p.startSpin) * k;
        for (int ch = 0; ch < 4; ++ch)
            p.color[ch] = c.startColor[ch] + (c.endColor[ch] - c.startColor[ch]) * k;
        ++i;
    }
    if (!m_active) return;
    m_elapsed += dt;
    m_emitCarry += c.emissionRate * dt;
    const std::size_t limit = static_cast<std::size_t>(c.maxParticles);
    // Whole particles are emitted and the fraction waits for the next frame: 220 per second over
    // 1/60 s adds about 3.67, giving three particles and a carry of 0.67.
    while (m_emitCarry >= 1.f && m_particles.size() < limit) {
        m_emitCarry -= 1.f;
        Particle p;
        p.pos = {c.positionVar.x * randomMinus1To1(), c.positionVar.y * randomMinus1To1()};
        const float angle = (c.angle + c.angleVar * randomMinus1To1()) * kDegToRad;
        const float speed = c.speed + c.speedVar * randomMinus1To1();
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // A variance larger than the life could give zero or less; the floor keeps the life
        // positive.
        p.totalLife = std::max(0.001f, c.life + c.lifeVar * randomMinus1To1());
        p.life = p.totalLife;
        p.startSize = std::max(0.f, c.startSize + c.startSizeVar * randomMinus1To1());
        // A negative end size means the particle keeps the start size it drew.
        p.endSize = c.endSize < 0.f ? p.startSize : c.endSize;
        p.size = p.startSize;
        p.startSpin = c.startSpin;
        p.endSpin = c.endSpin;
        p.spin = p.startSpin;
        std::copy(c.startColor, c.startColor + 4, p.color);
        m_particles.push_back(p);
    }
    // a full emitter does not save up particles for later
    m_emitCarry = std::min(m_emitCarry, 1.f);
    // Checked after emitting, so a duration of 0 still gets one update of emission. A negative
    // duration never ends.
    if (c.duration >= 0.f && m_elapsed >= c.duration) stopSystem();
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world) {
    if (m_particles.empty()) return;
    renderer.drawParticles(m_config, m_particles.data(), m_particles.size(), world, getOpacity());
}

}  // namespace engine
