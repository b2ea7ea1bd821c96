#include "app/AppDelegate.hpp"

#include <cstdio>
#include <string>

#include "ads/AdService.hpp"
#include "ads/Outside.hpp"
#include "ads/PushService.hpp"
#include "base/Config.hpp"
#include "base/GameState.hpp"
#include "base/Layout.hpp"
#include "base/SceneFlow.hpp"
#include "base/StoredProgress.hpp"

using namespace engine;

namespace {
// The sole owner: pointers from nativeInit and application() are good until the next nativeInit or
// nativeShutdown.
std::unique_ptr<AppDelegate> g_app;
}

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

GLContextAttrs AppDelegate::initGLContextAttrs() {
    return {8, 8, 8, 8, 24, 8};
}

// Returns a reference, so a caller can put another first scene in place before launch. Without
// that, the splash screen is used.
std::function<std::unique_ptr<Scene>()>& AppDelegate::firstSceneFactory() {
    static std::function<std::unique_ptr<Scene>()> factory = [] { return makeScreen(ScreenId::Splash); };
    return factory;
}

void writeFirstLaunchDefaults() {
    SettingsStore& store = Director::getInstance()->settings();
    const bool launched = storedBool("FirstTimeLaunch");
    SettingsBatch defaults;
    defaults.setBool("FirstTimeLaunch", true);
    defaults.setBool("ANDROID", true);
    defaults.setInt("globleBomb", 3);
    defaults.setBool("globleFlgBomb", false);
    for (int i = 0; i <= 49; ++i) {
        if (i <= 3) defaults.setBool(fmt("globleFlgLock_%d", i), false);
        defaults.setInt(fmt("globleStar_%d", i), 0);
        defaults.setBool(fmt("globleFlgBomb_%d", i), false);
    }
    // the teaching hints shown once: level 1's cast pointer, each later mode's card
    defaults.setBool("globleFlgCastHint", false);
    for (int i = 0; i <= 2; ++i) defaults.setBool(fmt("globleFlgMode_%d", i), false);
    // A launched store that lacks some defaults (left by an older build killed between the
    // writes of its first launch) gets only the missing ones: a value that is there is progress.
    SettingsBatch missing;
    for (const SettingsBatch::Write& w : defaults.writes()) {
        if (launched && store.has(w.key)) continue;
        if (w.isBool) {
            missing.setBool(w.key, w.value != 0);
        } else {
            missing.setInt(w.key, w.value);
        }
    }
    // one commit: a launch cut short leaves none of them or all of them with the flag, never a
    // launched store without its bombs; a store that holds everything is not written at all
    if (!missing.writes().empty()) store.commit(missing);
}

bool AppDelegate::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    const GameConfig& config = GameConfig::current();
    OutsideServices& out = outside();

    if (out.push) out.push->start();
    writeFirstLaunchDefaults();
    // The placements are requested before any screen exists, to give them time to load. No
    // listener is set here; ObjClass::ShowBannerAds does that.
    if (out.ads) {
        out.ads->init();
        out.ads->cache(config.placementHome);
        out.ads->cache(config.placementGameover);
        out.ads->cache(config.placementRewarded);
    }
    if (!director->hasView()) director->setViewName("Brackenwade");
    // Must be set before the first scene is built: MoreGame::init, for one, reads isIphone to
    // widen the house ad.
    isIphone = true;
    Scale_XY = 0.8f;
    director->setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
    char music[32];
    std::snprintf(music, sizeof music, "bg_sound.%s", "mp3");
    director->audio().playBackgroundMusic(music, true);
    director->audio().setBackgroundMusicVolume(1.0f);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    director->runWithScene(firstSceneFactory()());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
}

AppDelegate* nativeInit() {
    std::fprintf(stderr, "brackenwade: native entry\n");
    // Destroys the old delegate before the new one is constructed, so two never exist at once.
    g_app.reset();
    g_app = std::make_unique<AppDelegate>();
    return g_app.get();
}

AppDelegate* application() {
    return g_app.get();
}

void nativeShutdown() {
    g_app.reset();
}
