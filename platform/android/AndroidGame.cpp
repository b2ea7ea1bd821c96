/*
 * Turns the activity's calls (start, stop, pause, keys, touches, frames) into calls on one running
 * game, one at a time. An entry first builds a Turn, which takes the mutex and marks the thread;
 * isRunning() alone reads the state without one. start() builds the services into a Running,
 * launches the game on them and hands back a number that a later stop can name. Touches and keys
 * are queued on the Director, and frame() runs its main loop. Stopping shuts the game down before
 * its services are freed.
 */
#include "platform/android/AndroidGame.hpp"

#include <cmath>

#include "ads/HostActivity.hpp"
#include "ads/Outside.hpp"
#include "ads/PushService.hpp"
#include "ads/SimulatedAdService.hpp"
#include "app/AppDelegate.hpp"
#include "app/Launch.hpp"
#include "engine/core/Letterbox.hpp"
#include "engine/services/HeadlessAssets.hpp"
#include "engine/services/SettingsFolder.hpp"
#include "platform/android/AndroidLog.hpp"

using namespace engine;

namespace {

constexpr float kLongestFrame = 0.25f;

// set while this thread runs game code under the lock
thread_local bool t_insideGame = false;

std::unique_ptr<SettingsStore> openSettings(const std::string& filesDir) {
    // nobody reads stderr on the phone: every note goes to the log
    OpenedSettings opened = openSettingsStore(filesDir);
    for (const std::string& m : opened.messages) androidLog("%s", m.c_str());
    for (const std::string& m : opened.storeNotes) androidLog("%s", m.c_str());
    // The store is a member of a local, so it is not moved implicitly; a unique_ptr cannot be
    // copied.
    return std::move(opened.store);
}

}  // namespace

// Members are destroyed in reverse order: the device parts, which were made from the assets, go
// before the assets, and the settings go last. Services holds plain pointers into the other
// members.
struct AndroidGame::Running {
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<HeadlessAssets> assets;
    DeviceParts device;
    OsRandomSource random;
    std::unique_ptr<SimulatedAdService> ads;
    RecordingPushService push;
    Services services;
};

// The mutex is not recursive, so a thread that came back in through a Java call would block on
// itself; the thread-local flag catches that before locking. Another thread has its own flag,
// still false, and simply waits.
class AndroidGame::Turn {
public:
    Turn(const AndroidGame& game, const char* entry) {
        if (t_insideGame) {
            androidLog("%s called from inside the game; ignored", entry);
            return;
        }
        m_lock = std::unique_lock<std::mutex>(game.m_mutex);
        t_insideGame = true;
    }
    // A refused Turn owns no lock and must leave the flag set, because the outer Turn on this
    // thread is still running the game. The flag is cleared before m_lock, a member, lets go of
    // the mutex.
    ~Turn() {
        if (m_lock.owns_lock()) t_insideGame = false;
    }
    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;
    explicit operator bool() const { return m_lock.owns_lock(); }

private:
    std::unique_lock<std::mutex> m_lock;
};

AndroidGame::AndroidGame() = default;

AndroidGame::~AndroidGame() {
    Turn turn(*this, "the game's end");
    if (turn) stopLocked();
}

// Returns 0 when refused. The size is checked before the old game is stopped, so a bad size leaves
// that game running.
std::uint64_t AndroidGame::start(const AndroidStart& start, HostActivity* host) {
    Turn turn(*this, "start");
    if (!turn) return 0;
    if (start.width <= 0 || start.height <= 0) {
        androidLog("cannot start in a %d x %d view", start.width, start.height);
        return 0;
    }
    // The old game goes first: it still runs on the old config, and its settings store is closed
    // before the same folder may be opened again.
    stopLocked();

    const GameConfig& config = start.config;
    GameConfig::current() = config;

    auto running = std::make_unique<Running>();
    running->settings = openSettings(start.filesDir);
    running->assets = std::make_unique<HeadlessAssets>(start.assetsDir);
    running->device = makeDeviceParts(*running->assets);
    // no ad network in this build: every placement fails to load, and the game goes on
    running->ads = std::make_unique<SimulatedAdService>(SimulatedAdService::Mode::Off, config.placementHome,
                                                        config.placementRewarded);
    Services& services = running->services;
    services.settings = running->settings.get();
    services.audio = running->device.audio.get();
    services.urls = running->device.urls.get();
    services.random = &running->random;
    services.assets = running->assets.get();
    OutsideServices out;
    out.ads = running->ads.get();
    out.push = &running->push;
    out.host = host;
    // Focus may have been lost before this start; audioFocus() records it even with no game, and
    // the new sound takes it over here.
    if (running->device.holdSound) running->device.holdSound(!m_focused);
    // Only the owning pointer moves, so the addresses already put in services and out stay valid.
    m_running = std::move(running);
    m_viewWidth = start.width;
    m_viewHeight = start.height;
    m_touchOnBars = false;
    const Letterbox box = Letterbox::fit(start.width, start.height);
    launchGame(services, out, static_cast<float>(box.width), static_cast<float>(box.height));
    return ++m_started;
}

// Ends only the start it names. If start 3 was replaced by start 4, a late stop(3) is logged and
// returns false, and game 4 plays on.
bool AndroidGame::stop(std::uint64_t started) {
    Turn turn(*this, "stop");
    if (!turn || !m_running) return false;
    if (started != m_started) {
        androidLog("a stop of start %llu while start %llu runs; ignored",
                   static_cast<unsigned long long>(started), static_cast<unsigned long long>(m_started));
        return false;
    }
    stopLocked();
    return true;
}

void AndroidGame::stop() {
    Turn turn(*this, "stop");
    if (turn) stopLocked();
}

// The caller holds the Turn. The order matters: the game shuts down while its services still
// exist, the sink then learns that the assets are going, and only then are they freed.
void AndroidGame::stopLocked() {
    if (!m_running) return;
    shutdownGame();
    if (m_sink) m_sink->gameEnded();
    m_running.reset();
}

void AndroidGame::pause() {
    Turn turn(*this, "pause");
    if (!turn || !m_running) return;
    if (AppDelegate* app = application()) app->applicationDidEnterBackground();
}

void AndroidGame::resume() {
    Turn turn(*this, "resume");
    if (!turn || !m_running) return;
    if (AppDelegate* app = application()) app->applicationWillEnterForeground();
}

void AndroidGame::keyReleased(int androidKeyCode) {
    Turn turn(*this, "keyReleased");
    if (!turn || !m_running || androidKeyCode != kAndroidKeyBack) return;
    Director::getInstance()->queueKeyReleased(kGameKeyBack);
}

void AndroidGame::touch(int action, float x, float y) {
    Turn turn(*this, "touch");
    if (!turn || !m_running) return;
    // MotionEvent's codes: 0 down, 1 up, 2 move, 3 cancel; a second finger and the like are
    // not the game's: it follows one
    static const EventDispatcher::Phase kPhases[] = {
        EventDispatcher::Phase::Began, EventDispatcher::Phase::Ended, EventDispatcher::Phase::Moved,
        EventDispatcher::Phase::Cancelled};
    // The action indexes kPhases directly, so the table's order must follow the codes and anything
    // outside 0 to 3 has to leave here.
    if (action < 0 || action > 3) return;
    const EventDispatcher::Phase phase = kPhases[action];
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const Letterbox box = Letterbox::fit(m_viewWidth, m_viewHeight);
    // Only the down decides. A finger that starts in the picture and slides onto a bar is still
    // followed; one that goes down on a bar is dropped for its move and up too, even inside the
    // picture.
    if (phase == EventDispatcher::Phase::Began) m_touchOnBars = !box.contains(x, y);
    // Copied before the reset below, so the up that ends a bar touch is dropped as well.
    const bool onBars = m_touchOnBars;
    if (phase == EventDispatcher::Phase::Ended || phase == EventDispatcher::Phase::Cancelled)
        m_touchOnBars = false;
    // the bars are not the game's: a finger that went down there is nobody's
    if (onBars) return;
    float px = 0.f, py = 0.f;
    box.toPicture(x, y, px, py);
    Director::getInstance()->queueTouch(phase, {px, py});
}

void AndroidGame::resize(int width, int height) {
    Turn turn(*this, "resize");
    if (!turn || !m_running) return;
    if (width <= 0 || height <= 0) {
        androidLog("ignoring a %d x %d view size", width, height);
        return;
    }
    m_viewWidth = width;
    m_viewHeight = height;
    const Letterbox box = Letterbox::fit(width, height);
    Director::getInstance()->setFrameSize(static_cast<float>(box.width), static_cast<float>(box.height));
}

void AndroidGame::audioFocus(bool focused) {
    Turn turn(*this, "audioFocus");
    if (!turn) return;
    m_focused = focused;
    if (m_running && m_running->device.holdSound) m_running->device.holdSound(!focused);
}

bool AndroidGame::frame(float seconds) {
    Turn turn(*this, "frame");
    if (!turn || !m_running) return false;
    Director* director = Director::getInstance();
    float dt = seconds;
    // Written as a negation so that NaN, which fails every comparison, also becomes one frame
    // interval.
    if (!(dt > 0.f)) dt = static_cast<float>(director->getAnimationInterval());
    // a long stall (the app was stopped, the collector ran) must not jump every timer at once
    if (dt > kLongestFrame) dt = kLongestFrame;
    // With no sink or a null renderer the main loop still runs, so the game's time goes on
    // undrawn.
    Renderer* renderer = m_sink ? m_sink->beginFrame(*m_running->assets, director->getWinSize()) : nullptr;
    director->mainLoop(dt, renderer);
    if (m_sink) m_sink->endFrame();
    m_running->ads->pump(director->getTotalTime());
    return true;
}

// Runs look under the lock, whether or not a game is running; entries called from it are refused,
// but isRunning() answers.
bool AndroidGame::inspect(const std::function<void()>& look) {
    Turn turn(*this, "inspect");
    if (!turn) return false;
    look();
    return true;
}

void AndroidGame::setFrameSink(FrameSink* sink) {
    Turn turn(*this, "setFrameSink");
    if (!turn) return;
    // A sink being replaced may hold things made from the running game's assets, so it is told to
    // let go now. Since frame() holds the same lock, no frame uses the old sink once this returns,
    // and its owner may destroy it.
    if (m_sink && m_sink != sink && m_running) m_sink->gameEnded();
    m_sink = sink;
}

// Takes no Turn, which would refuse and log a question asked from inside the game.
bool AndroidGame::isRunning() const {
    if (t_insideGame) return m_running != nullptr;  // this thread holds the lock already
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running != nullptr;
}

AndroidGame& androidGame() {
    // never destroyed: at process exit a frame may still be running on the host's thread, and
    // the engine it drives may already be gone
    static AndroidGame* game = new AndroidGame;
    return *game;
}
