// brackenwade: the desktop game — a real window, the mouse as the single touch, real sound.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ads/AdService.hpp"
#include "ads/HostActivity.hpp"
#include "ads/Outside.hpp"
#include "ads/PushService.hpp"
#include "ads/SimulatedAdService.hpp"
#include "app/AppDelegate.hpp"
#include "app/Foreground.hpp"
#include "app/Launch.hpp"
#include "base/Config.hpp"
#include "engine/backends/sdl/SdlAudio.hpp"
#include "engine/backends/sdl/SdlWindow.hpp"
#include "engine/services/HeadlessAssets.hpp"
#include "engine/services/SettingsFolder.hpp"
#include "platform/desktop/AssetFolder.hpp"
#include "platform/desktop/DesktopAds.hpp"
#include "platform/desktop/DesktopHost.hpp"

#ifndef BW_DEFAULT_ASSET_DIR
#define BW_DEFAULT_ASSET_DIR "assets"
#endif
// where an install puts the assets: beside the program's folder, and under the configured prefix
#ifndef BW_ASSET_DIR_FROM_PROGRAM
#define BW_ASSET_DIR_FROM_PROGRAM "../share/brackenwade"
#endif
#ifndef BW_INSTALLED_ASSET_DIR
#define BW_INSTALLED_ASSET_DIR "/usr/local/share/brackenwade"
#endif

namespace {

// The 5:3 screen the game is drawn for (its 1024 x 768 design stretched by exact fit).
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 768;

struct Options {
    std::string assets;
    bool assetsGiven = false;  // else looked for where an install or the build puts them
    std::string dataDir;
    std::string configFile;
    // the stand-in ad service: the rewarded video only (a player's default), every ad
    // (--ads, to see the flow the game is built around) or none (--no-ads)
    SimulatedAdService::Mode ads = SimulatedAdService::Mode::Video;
    std::string shot;
    double shotAfter = 0.0;
    int windowWidth = kWindowWidth;
    int windowHeight = kWindowHeight;
    bool windowGiven = false;
    bool fullscreen = false;
};

void usage(FILE* out) {
    std::fprintf(out,
                 "usage: brackenwade [--assets DIR] [--data-dir DIR] [--config FILE] [--ads | --no-ads]\n"
                 "                   [--window WxH] [--fullscreen] [--shot FILE [--after SECONDS]]\n"
                 "  --assets DIR       pictures, sounds, particles and fonts (default: the installed\n"
                 "                     game's share/brackenwade, else %s)\n"
                 "  --data-dir DIR     where settings.sqlite lives (default $XDG_DATA_HOME/brackenwade\n"
                 "                     or ~/.local/share/brackenwade)\n"
                 "  --config FILE      store links, ad placements and host class (\"key = value\" lines)\n"
                 "  --ads              every stand-in ad on: the banner, the interstitials and the\n"
                 "                     rewarded video (by default only the rewarded video, which\n"
                 "                     earns bombs)\n"
                 "  --no-ads           every ad fails to load, the rewarded video too\n"
                 "  --window WxH       the window's size (default 1280x768, or the largest 5:3 size\n"
                 "                     that fits the screen)\n"
                 "  --fullscreen       start on the whole screen (F11 switches)\n"
                 "  --shot FILE        save the window's frame as a PNG after SECONDS of play, then quit\n",
                 BW_DEFAULT_ASSET_DIR);
}

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::string(xdg) + "/brackenwade";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/brackenwade";
    return "brackenwade-data";
}

// Returns 0 to go on, otherwise the exit code.
int parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "brackenwade: %s needs a value\n", arg.c_str());
                return false;
            }
            out = argv[++i];
            return true;
        };
        if (arg == "--assets") {
            if (!value(options.assets)) return 2;
            options.assetsGiven = true;
        } else if (arg == "--data-dir") {
            if (!value(options.dataDir)) return 2;
        } else if (arg == "--config") {
            if (!value(options.configFile)) return 2;
        } else if (arg == "--ads") {
            options.ads = SimulatedAdService::Mode::Interactive;
        } else if (arg == "--no-ads") {
            options.ads = SimulatedAdService::Mode::Off;
        } else if (arg == "--window") {
            std::string v;
            if (!value(v)) return 2;
            if (!parseWindowSize(v, options.windowWidth, options.windowHeight)) {
                std::fprintf(stderr, "brackenwade: --window needs WIDTHxHEIGHT, got \"%s\"\n", v.c_str());
                return 2;
            }
            options.windowGiven = true;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--shot") {
            if (!value(options.shot)) return 2;
        } else if (arg == "--after") {
            std::string v;
            if (!value(v)) return 2;
            char* end = nullptr;
            options.shotAfter = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0' || !(options.shotAfter >= 0.0) || options.shotAfter > 1e6) {
                std::fprintf(stderr, "brackenwade: --after needs a number of seconds, got \"%s\"\n",
                             v.c_str());
                return 2;
            }
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return -1;
        } else {
            std::fprintf(stderr, "brackenwade: unknown option \"%s\"\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }
    if (options.dataDir.empty()) options.dataDir = defaultDataDir();
    return 0;
}

// The asset folder to read: --assets, else the installed game's own, else the build's; "" (and
// a message) when none of them is there.
std::string assetFolder(const Options& options) {
    if (options.assetsGiven) return options.assets;
    const AssetFolderChoice choice = chooseAssetFolder(assetFolderCandidates(
        runningProgramFolder(), BW_ASSET_DIR_FROM_PROGRAM, BW_DEFAULT_ASSET_DIR, BW_INSTALLED_ASSET_DIR));
    if (choice.folder.empty()) {
        std::string looked;
        for (const std::string& place : choice.looked) looked += (looked.empty() ? "" : ", ") + place;
        std::fprintf(stderr,
                     "brackenwade: no asset folder found (looked in %s); name one with --assets DIR\n",
                     looked.c_str());
    }
    return choice.folder;
}

// Runs the game until its window closes; returns the exit code.
int play(const Options& options) {
    const std::string assetDir = assetFolder(options);
    if (assetDir.empty() && !options.assetsGiven) return 1;
    // a wrong folder would only give a black window: say so and stop before anything opens
    const AssetFolderCheck folder = checkAssetFolder(assetDir, BW_DEFAULT_ASSET_DIR);
    for (const std::string& m : folder.messages) std::fprintf(stderr, "brackenwade: %s\n", m.c_str());
    if (!folder.usable) return 1;
    GameConfig config = GameConfig::defaults();
    if (!options.configFile.empty()) {
        std::vector<std::string> errors;
        config = GameConfig::load(options.configFile, errors);
        for (const std::string& e : errors) std::fprintf(stderr, "brackenwade: %s\n", e.c_str());
    }
    GameConfig::current() = config;

    // the store itself says, once, when it moved a damaged file aside or cannot save this time
    const engine::OpenedSettings opened = engine::openSettingsStore(options.dataDir);
    for (const std::string& m : opened.messages) std::fprintf(stderr, "brackenwade: %s\n", m.c_str());
    engine::SettingsStore& settings = *opened.store;

    engine::HeadlessAssets assets(assetDir);
    engine::SdlWindow::Options shape;
    shape.width = options.windowWidth;
    shape.height = options.windowHeight;
    // a size asked for is kept; the default shrinks to the screen, staying 5:3
    shape.fitDisplay = !options.windowGiven;
    shape.fullscreen = options.fullscreen;
    engine::SdlWindow window("Brackenwade", shape, assets);
    if (!window.isOpen()) {
        std::fprintf(stderr, "brackenwade: cannot open a window: %s\n", window.error().c_str());
        return 1;
    }
    engine::SdlAudio audio(assets);
    engine::SystemUrlOpener urls;
    engine::OsRandomSource random;

    // our stand-in for the ad service: its ads on screen until the player closes them
    SimulatedAdService ads(options.ads, GameConfig::current().placementHome,
                           GameConfig::current().placementRewarded);
    RecordingPushService push;
    DesktopHostActivity host(GameConfig::current().hostActivityClass, settings, window.sdlWindow());
    DesktopAds adsOnScreen(ads, assets.path("arial.ttf"));

    engine::Services services;
    services.settings = &settings;
    services.audio = &audio;
    services.urls = &urls;
    services.random = &random;
    services.assets = &assets;
    OutsideServices out;
    out.ads = &ads;
    out.push = &push;
    out.host = &host;
    // the game's frame is its 5:3 picture in the window, not the window
    const engine::Letterbox picture = window.picture();
    launchGame(services, out, static_cast<float>(picture.width), static_cast<float>(picture.height));

    engine::Director* director = engine::Director::getInstance();
    int exitCode = 0;
    // The ads are the platform's, not the game's: they run on the real clock, and while a
    // full-screen one covers the game, the game is in the background, as under a phone's ad.
    // Their close button and timers go on in the window's loop, which keeps drawing the game
    // as it stands.
    Foreground foreground;
    const Uint64 started = SDL_GetPerformanceCounter();
    const auto realSeconds = [started] {
        return static_cast<double>(SDL_GetPerformanceCounter() - started) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    };
    engine::SdlWindow::Hooks hooks;
    bool firstFramePresented = false;
    if (std::getenv("BRACKENWADE_FIRST_FRAME_REPORT")) {
        // for scripts/bench-startup.sh: the wall clock when the first frame reached the screen
        hooks.framePresented = [&firstFramePresented] {
            if (firstFramePresented) return;
            firstFramePresented = true;
            const auto since = std::chrono::system_clock::now().time_since_epoch();
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
            std::fprintf(stderr, "brackenwade: first frame presented at %lld ns\n",
                         static_cast<long long>(ns));
        };
    }
    hooks.enterBackground = [&foreground] { foreground.setWindowHidden(true); };
    hooks.enterForeground = [&foreground] { foreground.setWindowHidden(false); };
    // the ads see the window's events first and draw over the game's picture
    hooks.event = [&adsOnScreen](const SDL_Event& event) { return adsOnScreen.take(event); };
    hooks.overlay = [&](SDL_Renderer* target) {
        ads.pump(realSeconds());
        foreground.setCovered(ads.fullScreen() != SimulatedAdService::FullScreen::None);
        adsOnScreen.draw(target);
    };
    hooks.frameDrawn = [&] {
        if (options.shot.empty() || director->getTotalTime() + 1e-9 < options.shotAfter) return;
        if (!window.saveFrame(options.shot)) {
            std::fprintf(stderr, "brackenwade: could not write %s\n", options.shot.c_str());
            exitCode = 1;
        }
        window.quit();
    };
    window.run(hooks);

    shutdownGame();
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (const int code = parse(argc, argv, options)) return code < 0 ? 0 : code;
    const int code = play(options);
    // everything SDL made is gone by now; this also closes its system connections
    SDL_Quit();
    return code;
}
