#pragma once
#include <memory>

#include "engine/nodes/Scene.hpp"

namespace engine {

/// A scene that takes over from the running scene over `duration` seconds and then hands over
/// to its incoming scene, after which the outgoing scene is destroyed. The incoming scene runs
/// its actions and schedules from the start; the outgoing one was frozen when it was left and
/// is only drawn. While a transition runs no input reaches either scene; the dispatcher's
/// enabled flag is never changed by it.
class Transition : public Scene {
public:
    float getDuration() const { return m_duration; }
    float getProgress() const;  // 0 to 1
    Scene* getInScene() const { return m_in.get(); }
    Scene* getOutScene() const { return m_out.get(); }
    std::string typeName() const override { return "Transition"; }

    /// Engine internals (director): wires the outgoing scene and starts.
    void begin(std::unique_ptr<Scene> outgoing);
    /// Engine internals: true once the time is over.
    bool isFinished() const;
    /// Engine internals: gives up the incoming scene (when finished).
    std::unique_ptr<Scene> releaseInScene();
    /// Engine internals: gives up the outgoing scene.
    std::unique_ptr<Scene> releaseOutScene();
    void advance(float dt);

    /// Starts the incoming scene with the transition; the outgoing one is running already.
    void onEnter() override;
    void onExit() override;

protected:
    Transition(float duration, std::unique_ptr<Scene> incoming);
    std::unique_ptr<Scene> m_in;
    std::unique_ptr<Scene> m_out;
    float m_duration = 0.f;
    float m_elapsed = 0.f;
};

/// Fades the outgoing scene to black over the first half, the incoming one from black over
/// the second.
class TransitionFade : public Transition {
public:
    static std::unique_ptr<TransitionFade> create(float duration, std::unique_ptr<Scene> incoming);
    std::string typeName() const override { return "TransitionFade"; }
    void visit(Renderer& renderer, const AffineTransform& parent) override;

private:
    using Transition::Transition;
};

/// Reveals the incoming scene from the centre outwards in a growing rectangle.
class TransitionProgressInOut : public Transition {
public:
    static std::unique_ptr<TransitionProgressInOut> create(float duration, std::unique_ptr<Scene> incoming);
    std::string typeName() const override { return "TransitionProgressInOut"; }
    void visit(Renderer& renderer, const AffineTransform& parent) override;

private:
    using Transition::Transition;
};

}  // namespace engine
