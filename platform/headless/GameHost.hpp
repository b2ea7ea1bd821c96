#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdService.hpp"
#include "ads/HostActivity.hpp"
#include "ads/PushService.hpp"
#include "ads/SimulatedAdService.hpp"
#include "app/Foreground.hpp"
#include "engine/Engine.hpp"

/// How a headless game is started.
struct GameHostOptions {
    std::string assets;              // asset folder; default: the build's generated assets
    std::string dataDir;             // folder of "settings.sqlite"; empty: settings in memory
    std::uint32_t seed = 1;          // seeded randomness
    bool adsAuto = false;            // the simulated ad service answers by itself (as adsMode "auto")
    std::string adsMode = "manual";  // simulated ad service: "auto", "interactive", "manual", "off"
    std::string configFile;          // optional "key = value" configuration
    int windowWidth = 1024;          // the window's size in points; the design stays 1024 × 768 (exact fit)
    int windowHeight = 768;
    std::shared_ptr<engine::SettingsStore> settings;   // a store to use instead of one made for dataDir
    std::shared_ptr<engine::AssetSource> assetSource;  // assets to use instead of the folder's
    engine::Audio* audioOut = nullptr;                 // every audio call is recorded and also made here
    engine::UrlOpener* urlsOut = nullptr;  // every accepted address is recorded and also opened here
};

/// What a GameHost takes where its options give none. Defined by the program it is built into:
/// the headless host's library (GameHostDefaults.cpp: the SQLite store of the data folder, the
/// asset folder read without a display), or the browser's page (WebMain.cpp), whose host hands
/// its own store and assets in.
struct GameHostDefaults {
    /// The store of `dataDir` ("settings.sqlite" in it; empty: in memory); never null.
    static std::shared_ptr<engine::SettingsStore> settings(const std::string& dataDir);
    static std::shared_ptr<engine::AssetSource> assets(const std::string& folder);
};

/// The game launched headless through the same start-up as the desktop, driven frame by frame
/// at a fixed 1/60 s. Under the sim, the game's tests, the random-input tester, the kill test, the
/// benchmarks, the fuzzers and the browser's page. One at a time per process.
///
/// The ad service is the platform's, not the game's: it runs on the host's own clock, which
/// goes on while the game is in the background, and while it shows a full-screen ad the game
/// is in the background (as on the phone); the banner stops nothing.
class GameHost {
public:
    explicit GameHost(GameHostOptions options = {});
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    static constexpr float kFrame = 1.f / 60.f;

    /// Runs n frames of 1/60 s (frames in the background run nothing of the game; the ad
    /// service's clock still moves).
    void frames(int n);
    /// One frame of 1/60 s, drawn with `renderer` (null: not drawn); the frame observer is not
    /// asked. For a host with a screen (the browser's) that draws the last of its steps.
    void step(engine::Renderer* renderer);
    /// Runs frames until `seconds` more seconds have passed.
    void wait(double seconds);
    /// Called after every frame that frames() and wait() run; when it returns false the rest
    /// of that run of frames is skipped (the random-input tester stops at a broken rule).
    void setFrameObserver(std::function<bool()> observer) { m_frameObserver = std::move(observer); }

    /// Input in window points (origin bottom-left, the window's own size), delivered at the
    /// start of the next frame.
    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    /// down + up, both delivered at the start of the next frame.
    void tap(float x, float y);
    /// tap, then one frame, so its effect is visible.
    void tapAndStep(float x, float y);
    void keyReleased(int code);
    void back() { keyReleased(6); }
    /// The app's window is hidden / shown again (it stays in the background while an ad covers it).
    void background();
    void foreground();
    /// Sends an ad event as the service would (SimulatedAdService::inject); a dismissal that
    /// takes the full-screen ad off brings the game back at once. False for an unknown event.
    bool injectAd(const std::string& event, const std::string& placement);
    /// Seconds on the host's clock: every frame run, in the background too.
    double clock() const { return m_clock; }

    /// The running screen: the first child of the current scene (the incoming scene of a
    /// running transition), or null.
    engine::Node* screen() const;
    template <class T>
    T* screenAs() const {
        return dynamic_cast<T*>(screen());
    }
    /// Type name of the running screen ("PlayArea", ...), "" when none.
    std::string screenName() const;
    /// A node of the current scene by name (depth first), or null.
    engine::Node* find(const std::string& name) const;
    /// Centre of a node's bounding box in window points.
    engine::Vec2 centreOf(const engine::Node* node) const;
    /// Bounding box of a node in window points.
    engine::Rect worldBox(const engine::Node* node) const;
    /// The window's size in points (the view's frame size).
    int windowWidth() const { return m_windowWidth; }
    int windowHeight() const { return m_windowHeight; }

    /// Replaces the scene at once: "main", "levels", "loading", "play" (level), "complete"
    /// (level; uses SCORE). Returns false for an unknown screen or level.
    bool gotoScreen(const std::string& screen, int level = -1);

    engine::SettingsStore& settings();
    engine::RecordingAudio& audio() { return *m_audio; }
    engine::RecordingUrlOpener& urls() { return *m_urls; }
    SimulatedAdService& ads() { return *m_ads; }
    RecordingPushService& push() { return *m_push; }
    RecordingHostActivity& host() { return *m_host; }
    engine::RandomSource& random() { return *m_random; }
    const std::string& assetFolder() const { return m_assetsFolder; }
    /// Refused configuration values, one message each.
    const std::vector<std::string>& configErrors() const { return m_configErrors; }

private:
    std::string m_assetsFolder;
    int m_windowWidth = 1024;
    int m_windowHeight = 768;
    double m_clock = 0.0;
    Foreground m_foreground;
    std::vector<std::string> m_configErrors;
    std::function<bool()> m_frameObserver;
    std::shared_ptr<engine::SettingsStore> m_settings;
    std::unique_ptr<engine::RecordingAudio> m_audio;
    std::unique_ptr<engine::RecordingUrlOpener> m_urls;
    std::unique_ptr<engine::RandomSource> m_random;
    std::shared_ptr<engine::AssetSource> m_assets;
    std::unique_ptr<SimulatedAdService> m_ads;
    std::unique_ptr<RecordingPushService> m_push;
    std::unique_ptr<RecordingHostActivity> m_host;
};
