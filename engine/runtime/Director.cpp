/*
 * Drives the program frame by frame: queued input, actions, schedules, transition progress, scene
 * changes, destruction and drawing, in that order. Scene changes are requests: replaceScene()
 * parks the new scene in m_next, and applyPendingScene() installs it after the frame's callbacks
 * have returned. While a transition runs, m_running owns the transition itself and m_transition
 * points into it, so the two must change together. Nodes taken out of use go through retireNode()
 * and die in destroyRetired(), not in the middle of a callback.
 */
#include "engine/runtime/Director.hpp"

#include "engine/nodes/Node.hpp"
#include "engine/nodes/Scene.hpp"
#include "engine/runtime/Transition.hpp"
#include "engine/services/AssetSource.hpp"
#include "engine/services/Audio.hpp"
#include "engine/services/RandomSource.hpp"
#include "engine/services/SettingsStore.hpp"
#include "engine/services/UrlOpener.hpp"

namespace engine {

namespace {

// Stand-ins while a program has not installed a service: answer "nothing" and keep nothing.
class NoAssets : public AssetSource {
public:
    std::string path(const std::string& file) const override { return file; }
    Size pictureSize(const std::string&) override { return {}; }
    Size textSize(const std::string&, float, const std::string&) override { return {}; }
    std::string readText(const std::string&) override { return {}; }
};

class NoSettings : public SettingsStore {
public:
    bool getBool(const std::string&, bool fallback) override { return fallback; }
    int getInt(const std::string&, int fallback) override { return fallback; }
    void setBool(const std::string&, bool) override {}
    void setInt(const std::string&, int) override {}
    bool has(const std::string&) override { return false; }
    void remove(const std::string&) override {}
    bool flush() override { return false; }
    std::map<std::string, std::string> dump() override { return {}; }
};

class NoAudio : public Audio {
public:
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    // Volumes are remembered even without a sound service, so a getter returns what was last set.
    void setBackgroundMusicVolume(float v) override { m_music = v; }
    float getBackgroundMusicVolume() const override { return m_music; }
    unsigned playEffect(const std::string&, bool, float, float, float) override { return 0; }
    void stopAllEffects() override {}
    void setEffectsVolume(float v) override { m_effects = v; }
    float getEffectsVolume() const override { return m_effects; }

private:
    float m_music = 1.f, m_effects = 1.f;
};

class NoUrls : public UrlOpener {
public:
    bool openUrl(const std::string&) override { return false; }
};

}  // namespace

Director* Director::getInstance() {
    // never destroyed: nodes that outlive main() may still unregister themselves
    static Director* instance = new Director();
    return instance;
}

Director::Director() = default;

// Tears the old state down before the new services go in, so destructors that ask for a service
// still get the old ones.
void Director::reset(const Services& services) {
    m_input.clear();
    m_delivering.clear();
    if (m_running && m_running->isRunning()) m_running->onExit();
    // Points into the object m_running owns, so it is cleared before that object is destroyed.
    m_transition = nullptr;
    // Moved to locals first, so code run by the destructors already finds no running or pending
    // scene.
    std::unique_ptr<Scene> running = std::move(m_running);
    std::unique_ptr<Scene> next = std::move(m_next);
    running.reset();
    next.reset();
    // Comes before the scheduler, action list and dispatcher are cleared, so anything the dying
    // nodes leave there is swept away too.
    destroyRetired();
    m_scheduler.clear();
    m_actions.clear();
    m_dispatcher.clear();
    m_services = services;
    m_paused = false;
    m_pauseSerial = 0;
    m_animating = true;
    m_displayStats = false;
    m_interval = 1.0 / 60.0;
    m_totalTime = 0.0;
    m_frames = 0;
    m_frameSize = Size{1024.f, 768.f};
    m_designSize = Size{};
    m_hasDesign = false;
    m_viewName.clear();
}

SettingsStore& Director::settings() const {
    static NoSettings none;
    return m_services.settings ? *m_services.settings : none;
}

Audio& Director::audio() const {
    static NoAudio none;
    return m_services.audio ? *m_services.audio : none;
}

UrlOpener& Director::urls() const {
    static NoUrls none;
    return m_services.urls ? *m_services.urls : none;
}

RandomSource& Director::random() const {
    // One generator with a fixed seed serves the whole process; reset() does not restart its
    // sequence.
    static SeededRandomSource fallback(1u);
    return m_services.random ? *m_services.random : fallback;
}

AssetSource& Director::assets() const {
    static NoAssets none;
    return m_services.assets ? *m_services.assets : none;
}

// Scenes

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    if (m_running) {
        // With a scene already running the call becomes a replacement, which waits for
        // applyPendingScene() instead of entering at once.
        replaceScene(std::move(scene));
        return;
    }
    m_running = std::move(scene);
    if (auto* t = dynamic_cast<Transition*>(m_running.get())) {
        // There is no outgoing scene at start-up, so the transition begins with null.
        t->begin(nullptr);
        m_transition = t;
    }
    m_running->onEnter();
}

void Director::replaceScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    // the screen being left stops here: no schedule, action or input of it runs again
    if (Scene* leaving = getCurrentScene()) leaving->freeze();
    if (m_next) retireNode(std::move(m_next));  // the later call wins
    m_next = std::move(scene);
}

Scene* Director::getCurrentScene() const {
    // During a transition m_running is the transition, so the incoming scene is reported instead;
    // replaceScene() therefore freezes that one.
    if (m_transition) return m_transition->getInScene();
    return m_running.get();
}

bool Director::isInTransition() const {
    return m_transition != nullptr;
}

void Director::finishTransition() {
    Transition* t = m_transition;
    if (!t) return;
    // Cleared before the exit calls below, so code they run no longer sees a transition in
    // progress.
    m_transition = nullptr;
    if (std::unique_ptr<Scene> out = t->releaseOutScene()) {
        if (out->isRunning()) out->onExit();
        retireNode(std::move(out));
    }
    // Ownership of the incoming scene is taken out before the transition is retired, otherwise the
    // scene would be destroyed along with it.
    std::unique_ptr<Scene> in = t->releaseInScene();
    std::unique_ptr<Scene> shell = std::move(m_running);
    m_running = std::move(in);
    if (shell) {
        if (shell->isRunning()) shell->onExit();
        retireNode(std::move(shell));
    }
}

void Director::applyPendingScene() {
    // A finished transition hands over first, so a pending scene then replaces the real scene and
    // not the transition around it.
    if (m_transition && m_transition->isFinished()) finishTransition();
    if (!m_next) return;
    std::unique_ptr<Scene> next = std::move(m_next);
    if (auto* t = dynamic_cast<Transition*>(next.get())) {
        // With A to B under way and a transition to C pending, this makes B the running scene, and
        // B is then passed on as the outgoing one.
        if (m_transition) finishTransition();  // a second transition cuts the first one short
        t->begin(std::move(m_running));        // the outgoing scene, frozen, is drawn until the end
        m_running = std::move(next);
        m_transition = t;
        liftPauseOfLeftScenes(t->getInScene());
        m_running->onEnter();
        // A transition that is already finished on entering is closed in the same frame.
        if (t->isFinished()) finishTransition();
        return;
    }
    if (m_running) {
        if (m_running->isRunning()) m_running->onExit();
        retireNode(std::move(m_running));
    }
    // If a transition was running, it was the node just retired, so keeping this pointer would
    // leave it dangling after destroyRetired().
    m_transition = nullptr;
    m_running = std::move(next);
    liftPauseOfLeftScenes(m_running.get());
    m_running->onEnter();
}

// Example: with 4 scenes created, pause() records 4; an incoming scene with serial 5 lifts that
// pause, as 4 < 5. A pause made inside scene 5's constructor body records 5 and stays, as 5 < 5 is
// false.
void Director::liftPauseOfLeftScenes(const Scene* incoming) {
    // a pause set before the incoming scene was built belongs to a scene that is gone; one set
    // while it was built (a popup of its construction) is its own and stays
    if (m_paused && incoming && m_pauseSerial < incoming->creationSerial()) m_paused = false;
}

// Time

void Director::pause() {
    m_paused = true;
    m_pauseSerial = Scene::lastCreatedSerial();
}
void Director::resume() {
    m_paused = false;
}
void Director::stopAnimation() {
    m_animating = false;
}
void Director::startAnimation() {
    m_animating = true;
}

// While animation is stopped, queued input is thrown away and the frame is neither counted nor
// drawn. A pause holds back only actions and schedules: input, total time, scene changes and
// drawing go on.
void Director::mainLoop(float dt, Renderer* renderer) {
    if (!m_animating) {
        m_input.clear();
        return;
    }
    ++m_frames;
    m_totalTime += dt;
    deliverInput();
    if (!m_paused) {
        m_actions.tick(dt);
        m_scheduler.tick(dt);
    }
    // the transition belongs to no scene: a pause of the incoming scene does not hold it up
    if (m_transition) m_transition->advance(dt);
    // Runs after input and ticks, so a scene is not swapped out under its own callback; the
    // retired nodes are then freed before drawing.
    applyPendingScene();
    destroyRetired();
    if (renderer) drawScene(*renderer);
}

void Director::drawScene(Renderer& renderer) {
    if (m_running) m_running->visit(renderer, AffineTransform::identity());
}

void Director::deliverInput() {
    if (m_input.empty()) return;
    // Handlers may queue more input while this loop runs; it lands in m_input and waits for the
    // next frame, leaving the list being walked untouched.
    m_delivering.swap(m_input);
    for (const InputEvent& ev : m_delivering) {
        // dropped, not kept: during a transition neither scene takes input, and a scene whose
        // replacement is pending takes no more (the rest of this frame's input included)
        if (!m_running || m_transition || m_next || !m_dispatcher.isEnabled()) continue;
        if (ev.isKey) {
            m_dispatcher.dispatchKeyReleased(m_running.get(), ev.key);
        } else {
            m_dispatcher.dispatchTouch(m_running.get(), ev.phase, ev.view);
        }
    }
    m_delivering.clear();
}

void Director::destroyRetired() {
    // a destructor may retire more nodes: repeat until none are left
    while (!m_retired.empty()) {
        // Swapped out first, so a destructor that retires a node appends to m_retired and not to
        // the vector being cleared.
        m_dying.swap(m_retired);
        m_dying.clear();
    }
}

void Director::retireNode(std::unique_ptr<Node> node) {
    if (node) m_retired.push_back(std::move(node));
}

// Window

void Director::setFrameSize(float width, float height) {
    m_frameSize = Size{width, height};
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    m_designSize = Size{width, height};
    // Both sides must be positive; otherwise getWinSize() falls back to the frame size.
    m_hasDesign = width > 0.f && height > 0.f;
}

Size Director::getWinSize() const {
    return m_hasDesign ? m_designSize : m_frameSize;
}

// Scales view pixels to window units and flips y, as view y grows downwards. With a 1024×768 frame
// and a 512×384 design, (100, 68) gives (100 × 0.5, 700 × 0.5) = (50, 350).
Vec2 Director::convertToGL(Vec2 view) const {
    const Size win = getWinSize();
    const float sx = m_frameSize.width > 0.f ? win.width / m_frameSize.width : 1.f;
    const float sy = m_frameSize.height > 0.f ? win.height / m_frameSize.height : 1.f;
    return {view.x * sx, (m_frameSize.height - view.y) * sy};
}

// Inverse of convertToGL(): with the same sizes (50, 350) gives (50 × 2, 768 − 350 × 2) = (100,
// 68). A zero window side uses scale 1 to avoid dividing by zero.
Vec2 Director::convertToUI(Vec2 gl) const {
    const Size win = getWinSize();
    const float sx = win.width > 0.f ? m_frameSize.width / win.width : 1.f;
    const float sy = win.height > 0.f ? m_frameSize.height / win.height : 1.f;
    return {gl.x * sx, m_frameSize.height - gl.y * sy};
}

// Input

void Director::queueTouch(EventDispatcher::Phase phase, Vec2 viewPixels) {
    if (!m_animating) return;
    m_input.push_back(InputEvent{false, phase, viewPixels, 0});
}

void Director::queueKeyReleased(int keyCode) {
    if (!m_animating) return;
    // Phase and position are fillers here: deliverInput() reads only the key code of a key event.
    m_input.push_back(InputEvent{true, EventDispatcher::Phase::Began, Vec2{}, keyCode});
}

}  // namespace engine
