/*
 * Runs the change from one scene to another as a scene that owns both. begin() takes the outgoing
 * scene and zeroes the clock, advance() moves the clock, and each visit() turns the progress into
 * a picture. Once isFinished() holds, the release calls hand the scenes back.
 */
#include "engine/runtime/Transition.hpp"

#include <algorithm>

#include "engine/nodes/Renderer.hpp"
#include "engine/runtime/Director.hpp"

namespace engine {

namespace {
// Summed float steps may end just short of the duration; a 1 s transition already counts as over
// at 0.9999 s.
constexpr float kTimeTolerance = 1e-4f;
}  // namespace

// A negative duration becomes 0, which is finished at once.
Transition::Transition(float duration, std::unique_ptr<Scene> incoming)
    : m_in(std::move(incoming)), m_duration(std::max(0.f, duration)) {}

// The early return avoids dividing by zero.
float Transition::getProgress() const {
    if (m_duration <= 0.f) return 1.f;
    return std::min(1.f, std::max(0.f, m_elapsed / m_duration));
}

void Transition::begin(std::unique_ptr<Scene> outgoing) {
    m_out = std::move(outgoing);
    m_elapsed = 0.f;
}

bool Transition::isFinished() const {
    return m_elapsed >= m_duration - kTimeTolerance;
}

// Leaves m_in null, so a later onExit() cannot stop the scene that was handed over.
std::unique_ptr<Scene> Transition::releaseInScene() {
    return std::move(m_in);
}

std::unique_ptr<Scene> Transition::releaseOutScene() {
    return std::move(m_out);
}

void Transition::advance(float dt) {
    m_elapsed += dt;
}

// The running check keeps a scene from being entered twice.
void Transition::onEnter() {
    Scene::onEnter();
    if (m_in && !m_in->isRunning()) m_in->onEnter();
}

void Transition::onExit() {
    Scene::onExit();
    if (m_out && m_out->isRunning()) m_out->onExit();
    if (m_in && m_in->isRunning()) m_in->onExit();
}

std::unique_ptr<TransitionFade> TransitionFade::create(float duration, std::unique_ptr<Scene> incoming) {
    return std::unique_ptr<TransitionFade>(new TransitionFade(duration, std::move(incoming)));
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parent) {
    const float p = getProgress();
    const Size win = Director::getInstance()->getWinSize();
    // out scene darkening over the first half, in scene brightening over the second
    Scene* shown = p < 0.5f ? m_out.get() : m_in.get();
    // Progress 0.25 gives shade 0.5 and alpha 128; at 0.5 the black is opaque, which hides the
    // swap of scenes.
    const float shade = p < 0.5f ? p * 2.f : (1.f - p) * 2.f;
    if (shown) shown->visit(renderer, parent);
    const auto alpha = static_cast<std::uint8_t>(std::min(255.f, std::max(0.f, shade * 255.f + 0.5f)));
    renderer.drawRect(win, parent, Color4(0, 0, 0, alpha));
}

std::unique_ptr<TransitionProgressInOut> TransitionProgressInOut::create(float duration,
                                                                         std::unique_ptr<Scene> incoming) {
    return std::unique_ptr<TransitionProgressInOut>(
        new TransitionProgressInOut(duration, std::move(incoming)));
}

void TransitionProgressInOut::visit(Renderer& renderer, const AffineTransform& parent) {
    const float p = getProgress();
    const Size win = Director::getInstance()->getWinSize();
    if (m_out) m_out->visit(renderer, parent);
    if (!m_in || p <= 0.f) return;
    // the in scene shows through a centred rectangle that grows to the whole window
    const float w = win.width * p, h = win.height * p;
    // At progress 0.5 a 1024 x 768 window gives a 512 x 384 clip at (256, 192). The matching
    // popClip() keeps it off later drawing.
    renderer.pushClip(Rect((win.width - w) * 0.5f, (win.height - h) * 0.5f, w, h));
    m_in->visit(renderer, parent);
    renderer.popClip();
}

}  // namespace engine
