#include "platform/headless/GameHost.hpp"

#include <cmath>

#include "ads/Outside.hpp"
#include "ads/SimulatedAdService.hpp"
#include "app/AppDelegate.hpp"
#include "app/Launch.hpp"
#include "base/Config.hpp"
#include "base/GameState.hpp"
#include "base/SceneFlow.hpp"
#include "play/LevelRules.hpp"

#ifndef BW_DEFAULT_ASSET_DIR
#define BW_DEFAULT_ASSET_DIR "assets"
#endif

using namespace engine;

namespace {

// The sim's record of sounds, kept also where a host plays them for real.
class TeeAudio : public RecordingAudio {
public:
    // The real output may be null and is not owned; it must outlive this object.
    explicit TeeAudio(Audio* out) : m_out(out) {}
    void playBackgroundMusic(const std::string& file, bool loop) override {
        RecordingAudio::playBackgroundMusic(file, loop);
        if (m_out) m_out->playBackgroundMusic(file, loop);
    }
    void stopBackgroundMusic() override {
        RecordingAudio::stopBackgroundMusic();
        if (m_out) m_out->stopBackgroundMusic();
    }
    void setBackgroundMusicVolume(float volume) override {
        RecordingAudio::setBackgroundMusicVolume(volume);
        if (m_out) m_out->setBackgroundMusicVolume(volume);
    }
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override {
        // The caller gets the record's id. The real output's own id is dropped, so the two must
        // not be mixed.
        const unsigned id = RecordingAudio::playEffect(file, loop, pitch, pan, gain);
        if (m_out) m_out->playEffect(file, loop, pitch, pan, gain);
        return id;
    }
    void stopAllEffects() override {
        RecordingAudio::stopAllEffects();
        if (m_out) m_out->stopAllEffects();
    }
    void setEffectsVolume(float volume) override {
        RecordingAudio::setEffectsVolume(volume);
        if (m_out) m_out->setEffectsVolume(volume);
    }

private:
    Audio* m_out;
};

class TeeUrls : public RecordingUrlOpener {
public:
    explicit TeeUrls(UrlOpener* out) : m_out(out) {}
    bool openUrl(const std::string& url) override {
        // The record decides first: when it refuses, the real opener is never asked. With no real
        // opener, the record's yes is the answer.
        if (!RecordingUrlOpener::openUrl(url)) return false;
        return m_out ? m_out->openUrl(url) : true;
    }

private:
    UrlOpener* m_out;
};

}  // namespace

GameHost::GameHost(GameHostOptions options) {
    m_assetsFolder = options.assets.empty() ? std::string(BW_DEFAULT_ASSET_DIR) : options.assets;
    // Both sides must be positive or neither is taken: 800 x 0 keeps the default width as well as
    // the default height.
    if (options.windowWidth > 0 && options.windowHeight > 0) {
        m_windowWidth = options.windowWidth;
        m_windowHeight = options.windowHeight;
    }
    // A store handed in wins, and dataDir is then not used.
    m_settings = options.settings ? options.settings : GameHostDefaults::settings(options.dataDir);
    m_audio = std::make_unique<TeeAudio>(options.audioOut);
    m_urls = std::make_unique<TeeUrls>(options.urlsOut);
    m_random = std::make_unique<SeededRandomSource>(options.seed);
    m_assets = options.assetSource ? options.assetSource : GameHostDefaults::assets(m_assetsFolder);
    m_push = std::make_unique<RecordingPushService>();

    GameConfig config = GameConfig::defaults();
    if (!options.configFile.empty()) config = GameConfig::load(options.configFile, m_configErrors);
    // Made current before the launch, so that the game starts with this configuration.
    GameConfig::current() = config;
    SimulatedAdService::Mode adsMode =
        options.adsAuto ? SimulatedAdService::Mode::Auto : SimulatedAdService::Mode::Manual;
    if (!SimulatedAdService::parseMode(options.adsMode, adsMode)) {
        m_configErrors.push_back("ads mode \"" + options.adsMode +
                                 "\" is not auto, interactive, manual or off; using manual");
    }
    // adsAuto only lifts Manual to Auto; a mode parsed as Interactive or Off stays as it is.
    if (options.adsAuto && adsMode == SimulatedAdService::Mode::Manual)
        adsMode = SimulatedAdService::Mode::Auto;
    m_ads = std::make_unique<SimulatedAdService>(adsMode, config.placementHome, config.placementRewarded);
    m_host = std::make_unique<RecordingHostActivity>(config.hostActivityClass);

    // The game gets bare pointers to objects this host holds, so all of them must exist before
    // launchGame().
    Services services;
    services.settings = m_settings.get();
    services.audio = m_audio.get();
    services.urls = m_urls.get();
    services.random = m_random.get();
    services.assets = m_assets.get();
    OutsideServices out;
    out.ads = m_ads.get();
    out.push = m_push.get();
    out.host = m_host.get();
    launchGame(services, out, static_cast<float>(m_windowWidth), static_cast<float>(m_windowHeight));
}

GameHost::~GameHost() {
    // Runs before the members are destroyed, while the services the game points to are still
    // alive.
    shutdownGame();
}

// The order matters: the game's frame comes first, then the ads are pumped at the new time, then
// the foreground learns whether an ad covers the game. An ad's timers thus follow simulated time,
// and they go on while the game is covered because the clock moves in every step.
void GameHost::step(Renderer* renderer) {
    Director::getInstance()->mainLoop(kFrame, renderer);
    m_clock += kFrame;
    m_ads->pump(m_clock);
    m_foreground.setCovered(m_ads->fullScreen() != SimulatedAdService::FullScreen::None);
}

void GameHost::frames(int n) {
    for (int i = 0; i < n; ++i) {
        step(nullptr);
        // The observer is asked after each step, and its false ends the run early, so fewer than n
        // frames may have passed.
        if (m_frameObserver && !m_frameObserver()) return;
    }
}

void GameHost::wait(double seconds) {
    // Rounds up to whole frames: 2.5 frames' worth of seconds runs 3. The small subtraction keeps
    // a quotient such as 60.0000001 at 60 instead of 61, and zero seconds runs none.
    const int n = static_cast<int>(std::ceil(seconds / kFrame - 1e-6));
    frames(n);
}

namespace {

// Window points have their origin at the bottom-left; the view's at the top-left.
Vec2 toView(float x, float y) {
    // In a frame 768 high, y = 100 from the bottom becomes 668 from the top.
    return {x, Director::getInstance()->getFrameSize().height - y};
}

}  // namespace

void GameHost::down(float x, float y) {
    Director::getInstance()->queueTouch(EventDispatcher::Phase::Began, toView(x, y));
}

void GameHost::move(float x, float y) {
    Director::getInstance()->queueTouch(EventDispatcher::Phase::Moved, toView(x, y));
}

void GameHost::up(float x, float y) {
    Director::getInstance()->queueTouch(EventDispatcher::Phase::Ended, toView(x, y));
}

// Queues both phases with no frame between them; the caller must step afterwards, as tapAndStep()
// does.
void GameHost::tap(float x, float y) {
    down(x, y);
    up(x, y);
}

void GameHost::tapAndStep(float x, float y) {
    tap(x, y);
    frames(1);
}

void GameHost::keyReleased(int code) {
    Director::getInstance()->queueKeyReleased(code);
}

// Sets the hidden state only. Being covered by an ad is tracked apart from it, in step() and
// injectAd().
void GameHost::background() {
    m_foreground.setWindowHidden(true);
}

void GameHost::foreground() {
    m_foreground.setWindowHidden(false);
}

bool GameHost::injectAd(const std::string& event, const std::string& placement) {
    if (!m_ads->inject(event, placement)) return false;
    // Updated at once, so that the next frame already runs with the right state instead of one
    // step late.
    m_foreground.setCovered(m_ads->fullScreen() != SimulatedAdService::FullScreen::None);
    return true;
}

Node* GameHost::screen() const {
    Scene* scene = Director::getInstance()->getCurrentScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    // The first child that is a Layer counts as the screen; a scene without one gives its first
    // child.
    for (Node* child : scene->getChildren()) {
        if (dynamic_cast<Layer*>(child)) return child;
    }
    return scene->getChildren().front();
}

std::string GameHost::screenName() const {
    Node* s = screen();
    return s ? s->typeName() : std::string();
}

Node* GameHost::find(const std::string& name) const {
    Scene* scene = Director::getInstance()->getCurrentScene();
    return scene ? scene->findByName(name) : nullptr;
}

Rect GameHost::worldBox(const Node* node) const {
    const Rect local(0, 0, node->getContentSize().width, node->getContentSize().height);
    const Rect design = node->getNodeToWorldTransform().applyToRect(local);
    // design points to window points: the exact fit stretches each axis by its own factor
    const Director* d = Director::getInstance();
    const Size win = d->getWinSize();
    const Size frame = d->getFrameSize();
    // A 1280 x 768 frame over a 1024 x 768 design gives sx = 1.25 and sy = 1, so design x = 512
    // lands at 640. An empty design size falls back to 1 to avoid dividing by zero.
    const float sx = win.width > 0.f ? frame.width / win.width : 1.f;
    const float sy = win.height > 0.f ? frame.height / win.height : 1.f;
    return Rect(design.origin.x * sx, design.origin.y * sy, design.size.width * sx, design.size.height * sy);
}

// The origin is still at the bottom-left, so the result can go straight to tap().
Vec2 GameHost::centreOf(const Node* node) const {
    const Rect r = worldBox(node);
    return {r.getMidX(), r.getMidY()};
}

bool GameHost::gotoScreen(const std::string& screenName, int level) {
    ScreenId screen;
    if (!screenByName(screenName, screen)) return false;
    // the map and the main screen take no level
    if (screen != ScreenId::Main && screen != ScreenId::Levels) {
        // Levels run from 0 to 49. A negative one keeps the current level, and a larger one is
        // refused before anything has changed.
        if (level > 49) return false;
        if (level >= 0) whichLevel = level;
    }
    // Must follow the level choice and precede makeScreen(), so that the screen is built with the
    // view type of the chosen level.
    if (screen == ScreenId::Complete) viewType = levelRule(whichLevel).viewType;
    Director::getInstance()->replaceScene(makeScreen(screen));
    // This is a full step: it also moves the clock and the ads on and calls the frame observer.
    frames(1);
    return true;
}

// The host keeps hold of the store, so the reference is good for as long as the host lives.
SettingsStore& GameHost::settings() {
    return *m_settings;
}
