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
#include "engine/Engine.hpp"

/// How a headless game is started.
struct GameHostOptions {
    std::string assets;       // asset folder; default: the build's generated assets
    std::string dataDir;      // folder of "settings.sqlite"; empty: settings in memory
    std::uint32_t seed = 1;   // seeded randomness
    bool adsAuto = false;     // the simulated ad service answers by itself (as adsMode "auto")
    std::string adsMode = "manual";  // simulated ad service: "auto", "interactive", "manual", "off"
    std::string configFile;   // optional "key = value" configuration
};

/// The game launched headless through the same start-up as the desktop, driven frame by frame
/// at a fixed 1/60 s. Used by the sim and by the game's tests. One at a time per process.
class GameHost {
public:
    explicit GameHost(GameHostOptions options = {});
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    static constexpr float kFrame = 1.f / 60.f;

    /// Runs n frames of 1/60 s.
    void frames(int n);
    /// Runs frames until `seconds` more seconds have passed.
    void wait(double seconds);
    /// Called after every frame that frames() and wait() run; when it returns false the rest
    /// of that run of frames is skipped (the random-input tester stops at a broken rule).
    void setFrameObserver(std::function<bool()> observer) { m_frameObserver = std::move(observer); }

    /// Input in window points (origin bottom-left), delivered at the start of the next frame.
    void down(float x, float y);
    void move(float x, float y);
    void up(float x, float y);
    /// down + up, both delivered at the start of the next frame.
    void tap(float x, float y);
    /// tap, then one frame, so its effect is visible.
    void tapAndStep(float x, float y);
    void keyReleased(int code);
    void back() { keyReleased(6); }
    void background();
    void foreground();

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
    std::vector<std::string> m_configErrors;
    std::function<bool()> m_frameObserver;
    std::unique_ptr<engine::SettingsStore> m_settings;
    std::unique_ptr<engine::RecordingAudio> m_audio;
    std::unique_ptr<engine::RecordingUrlOpener> m_urls;
    std::unique_ptr<engine::RandomSource> m_random;
    std::unique_ptr<engine::AssetSource> m_assets;
    std::unique_ptr<SimulatedAdService> m_ads;
    std::unique_ptr<RecordingPushService> m_push;
    std::unique_ptr<RecordingHostActivity> m_host;
};
