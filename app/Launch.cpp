#include "app/Launch.hpp"

#include <cctype>
#ifndef __EMSCRIPTEN__
#include <filesystem>
#endif

#include "app/AppDelegate.hpp"
#include "base/GameState.hpp"
#include "base/SceneFlow.hpp"
#ifdef __EMSCRIPTEN__
#include "engine/services/WebSettingsStore.hpp"
#else
#include "engine/services/SqliteSettingsStore.hpp"
#endif
#include "play/PlayArea.hpp"
#include "screens/LevelComplete.hpp"
#include "screens/LevelScene.hpp"
#include "screens/LoadingScreen.hpp"
#include "screens/MainScreen.hpp"
#include "screens/SplaceScreen.hpp"

namespace {

// the start-up is the one place that knows every screen's class
void installScreens() {
    installScreen(ScreenId::Splash, [] { return SplaceScreen::createScene(); });
    installScreen(ScreenId::Main, [] { return MainScreen::createScene(); });
    installScreen(ScreenId::Levels, [] { return LevelScene::createScene(); });
    installScreen(ScreenId::Loading, [] { return LoadingScreen::createScene(); });
    installScreen(ScreenId::Play, [] { return PlayArea::createScene(); });
    installScreen(ScreenId::Complete, [] { return LevelComplete::createScene(); });
}

}  // namespace

void launchGame(const engine::Services& services, const OutsideServices& outsideServices,
                float framePixelWidth, float framePixelHeight) {
    engine::Director* director = engine::Director::getInstance();
    director->reset(services);
    director->setFrameSize(framePixelWidth, framePixelHeight);
    outside() = outsideServices;
    resetGameState();
    installScreens();
    AppDelegate* app = nativeInit();
    app->applicationDidFinishLaunching();
}

void shutdownGame() {
    engine::Director* director = engine::Director::getInstance();
    const engine::Services services = director->services();
    if (services.settings) services.settings->flush();
    // scenes go while the services they may reach are still alive
    director->reset(services);
    nativeShutdown();
    outside() = OutsideServices{};
    director->reset(engine::Services{});
}

OpenedSettings openSettingsStore(const std::string& dataDir) {
    OpenedSettings opened;
    if (dataDir.empty()) {
        opened.messages.push_back("no data folder given: progress is kept in memory only this time");
        opened.store = std::make_unique<engine::MemorySettingsStore>();
        return opened;
    }
#ifdef __EMSCRIPTEN__
    // In the browser the data folder is the page's own storage; the store tells the page
    // itself (console and notice), once, about a damaged item or storage it cannot use.
    opened.store =
        std::make_unique<engine::WebSettingsStore>(engine::browserStorage(), engine::browserStorageFault);
    return opened;
#else
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) opened.messages.push_back("cannot create the data folder " + dataDir + ": " + ec.message());
    auto store = std::make_unique<engine::SqliteSettingsStore>(dataDir + "/settings.sqlite");
    if (!store->movedAsidePath().empty()) {
        opened.storeNotes.push_back("the settings file was damaged; kept as " + store->movedAsidePath() +
                                    ", starting afresh");
    }
    if (!store->isPersistent())
        opened.storeNotes.push_back("settings cannot be saved in " + dataDir + " this time");
    opened.store = std::move(store);
    return opened;
#endif
}

bool parseWindowSize(const std::string& text, int& width, int& height) {
    // past what a display shows, a frame only costs memory and time (16384 x 16384 is 4 GB)
    constexpr long kLargest = 8192;
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    long sides[2] = {0, 0};
    const std::string parts[2] = {text.substr(0, x), text.substr(x + 1)};
    for (int i = 0; i < 2; ++i) {
        const std::string& digits = parts[i];
        if (digits.empty() || digits.size() > 5) return false;
        for (char c : digits) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        }
        sides[i] = std::stol(digits);
        if (sides[i] < 1 || sides[i] > kLargest) return false;
    }
    width = static_cast<int>(sides[0]);
    height = static_cast<int>(sides[1]);
    return true;
}
