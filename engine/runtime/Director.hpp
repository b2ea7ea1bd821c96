#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Size.hpp"
#include "engine/core/Vec2.hpp"
#include "engine/nodes/Renderer.hpp"
#include "engine/runtime/EventDispatcher.hpp"
#include "engine/runtime/Scheduler.hpp"
#include "engine/runtime/detail/ActionManager.hpp"

namespace engine {

class Node;
class Scene;
class Transition;
class SettingsStore;
class Audio;
class UrlOpener;
class RandomSource;
class AssetSource;

/// The services the engine and the game reach the outside world through; handed in at
/// start-up by the program (desktop, sim, tests). Non-owning.
struct Services {
    SettingsStore* settings = nullptr;
    Audio* audio = nullptr;
    UrlOpener* urls = nullptr;
    RandomSource* random = nullptr;
    AssetSource* assets = nullptr;
};

enum class ResolutionPolicy { ExactFit };

/// The one process-wide entry point: scenes, time, input and services. Non-copyable.
///
/// One frame (mainLoop): deliver queued input (unless a transition runs, a scene change is
/// pending or the dispatcher is off), then unless paused: actions, per-frame updates, timers
/// (and particles); then the running transition's clock (it runs even while paused), then a
/// pending scene change (applied even while paused), then removed nodes are destroyed, then
/// draw. While the frame loop is stopped (background) mainLoop does nothing at all and input
/// queued meanwhile is dropped.
///
/// Leaving a scene. From the moment replaceScene is called, the scene being left (the running
/// scene, or the incoming scene of a running transition) is frozen for good: none of its
/// schedules, actions or input listeners runs again, nor those of nodes added to it later,
/// and no further input of that frame or later is delivered until the new scene has taken
/// over. It is still drawn, as it stands, under a transition. So nothing of a screen the player
/// has left can change shared state (the input flag, the pause, stored values). A pause belongs
/// to the scene that set it: a pause set before the incoming scene was built is lifted when
/// that scene takes over; one set while it was built (a popup of its construction) stays.
class Director {
public:
    static Director* getInstance();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    /// Drops every scene and queued event, resets time, pause and window state and installs
    /// new services (tests and programs call this before launching the game).
    void reset(const Services& services);
    const Services& services() const { return m_services; }
    /// The services installed by reset(). Where a program installed none, each answers a
    /// do-nothing stand-in: function-local statics in Director.cpp, one per process, that no
    /// reset replaces. No assets (every picture 0 x 0), a store that keeps nothing and whose
    /// flush fails, silent audio that keeps only its volumes, URLs never opened, and a generator
    /// seeded with 1 once per process (its sequence runs on across resets). Every host and the
    /// game's tests hand all five in; the stand-ins serve the engine's own tests.
    SettingsStore& settings() const;
    Audio& audio() const;
    UrlOpener& urls() const;
    RandomSource& random() const;
    AssetSource& assets() const;

    Scheduler& getScheduler() { return m_scheduler; }
    /// Engine internals (nodes, tests).
    detail::ActionManager& getActionManager() { return m_actions; }
    EventDispatcher& getEventDispatcher() { return m_dispatcher; }

    // Scenes.
    void runWithScene(std::unique_ptr<Scene> scene);
    /// The new scene (or transition) takes over at the next frame, even while paused.
    void replaceScene(std::unique_ptr<Scene> scene);
    /// The scene shown now: a Transition while one runs.
    Scene* getRunningScene() const { return m_running.get(); }
    /// The running scene, or the incoming scene of a running transition.
    Scene* getCurrentScene() const;
    bool isInTransition() const;

    // Time.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    /// Frame loop off (background): frames do nothing.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return m_animating; }
    void setAnimationInterval(double seconds) { m_interval = seconds; }
    double getAnimationInterval() const { return m_interval; }
    /// Seconds of frames run since reset (not counting stopped frames).
    double getTotalTime() const { return m_totalTime; }
    unsigned long long getFrameCount() const { return m_frames; }
    /// Runs one frame of dt seconds and draws it with `renderer` (null: no drawing).
    void mainLoop(float dt, Renderer* renderer = nullptr);
    /// Draws the current frame without advancing time.
    void drawScene(Renderer& renderer);
    void setDisplayStats(bool on) { m_displayStats = on; }

    // Window.
    /// The view's size in pixels (the real window).
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return m_frameSize; }
    /// After this, getWinSize() is the design size; views convert per axis (exact fit).
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    /// Design size once set; the frame size before.
    Size getWinSize() const;
    /// View pixels (origin top-left, y down) to design points (origin bottom-left).
    Vec2 convertToGL(Vec2 viewPixels) const;
    /// Design points (origin bottom-left) to view pixels (origin top-left).
    Vec2 convertToUI(Vec2 glPoint) const;
    /// The view's name (window title).
    void setViewName(const std::string& name) { m_viewName = name; }
    const std::string& getViewName() const { return m_viewName; }
    bool hasView() const { return !m_viewName.empty(); }

    // Input, queued by the backend and delivered at the start of the next frame.
    /// `viewPixels` in view coordinates of the frame (origin top-left).
    void queueTouch(EventDispatcher::Phase phase, Vec2 viewPixels);
    void queueKeyReleased(int keyCode);

    /// Engine internals: a removed node to destroy between frames.
    void retireNode(std::unique_ptr<Node> node);

private:
    Director();
    void applyPendingScene();
    void liftPauseOfLeftScenes(const Scene* incoming);
    void finishTransition();
    void deliverInput();
    void destroyRetired();

    Services m_services;
    Scheduler m_scheduler;
    detail::ActionManager m_actions;
    EventDispatcher m_dispatcher;
    std::unique_ptr<Scene> m_running;
    std::unique_ptr<Scene> m_next;
    Transition* m_transition = nullptr;  // m_running while a transition runs
    std::vector<std::unique_ptr<Node>> m_retired;
    std::vector<std::unique_ptr<Node>> m_dying;
    struct InputEvent {
        bool isKey;
        EventDispatcher::Phase phase;
        Vec2 view;
        int key;
    };
    std::vector<InputEvent> m_input;
    std::vector<InputEvent> m_delivering;
    bool m_paused = false;
    std::uint64_t m_pauseSerial = 0;  // Scene::lastCreatedSerial() when the pause was set
    bool m_animating = true;
    bool m_displayStats = false;
    double m_interval = 1.0 / 60.0;
    double m_totalTime = 0.0;
    unsigned long long m_frames = 0;
    Size m_frameSize{1024.f, 768.f};
    Size m_designSize;
    bool m_hasDesign = false;
    std::string m_viewName;
};

}  // namespace engine
