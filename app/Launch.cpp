#include "app/Launch.hpp"

#include <cctype>

#include "app/AppDelegate.hpp"
#include "base/GameState.hpp"
#include "base/SceneFlow.hpp"
#include "play/PlayArea.hpp"
#include "screens/LevelComplete.hpp"
#include "screens/LevelScene.hpp"
#include "screens/LoadingScreen.hpp"
#include "screens/MainScreen.hpp"
#include "screens/SplaceScreen.hpp"

namespace {

// the start-up is the one place that knows every screen's class
void installScreens() {
    // Only factories are registered here; a scene is built when its factory is called.
    installScreen(ScreenId::Splash, [] { return SplaceScreen::createScene(); });
    installScreen(ScreenId::Main, [] { return MainScreen::createScene(); });
    installScreen(ScreenId::Levels, [] { return LevelScene::createScene(); });
    installScreen(ScreenId::Loading, [] { return LoadingScreen::createScene(); });
    installScreen(ScreenId::Play, [] { return PlayArea::createScene(); });
    installScreen(ScreenId::Complete, [] { return LevelComplete::createScene(); });
}

// the table is emptied at the end, so that nothing builds a screen of a game that has ended
void uninstallScreens() {
    for (int i = 0; i < kScreenCount; ++i) installScreen(static_cast<ScreenId>(i), nullptr);
}

}  // namespace

void launchGame(const engine::Services& services, const OutsideServices& outsideServices,
                float framePixelWidth, float framePixelHeight) {
    engine::Director* director = engine::Director::getInstance();
    director->reset(services);
    director->setFrameSize(framePixelWidth, framePixelHeight);
    outside() = outsideServices;
    // This takes the host activity's class from GameConfig::current(), so a host must install its
    // configuration before it calls launchGame.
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
    uninstallScreens();
    outside() = OutsideServices{};
    director->reset(engine::Services{});
}

bool parseWindowSize(const std::string& text, int& width, int& height) {
    // past what a display shows, a frame only costs memory and time (16384 x 16384 is 4 GB)
    constexpr long kLargest = 8192;
    // The text is split at the first 'x'. In "1x2x3" the second part is "2x3", which fails the
    // digit test; signs, spaces and a capital 'X' are refused the same way.
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    long sides[2] = {0, 0};
    const std::string parts[2] = {text.substr(0, x), text.substr(x + 1)};
    for (int i = 0; i < 2; ++i) {
        const std::string& digits = parts[i];
        // std::stol throws on empty text and on a number too large for long. One to five digits
        // rule out both, as the largest value is then 99999.
        if (digits.empty() || digits.size() > 5) return false;
        for (char c : digits) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        }
        sides[i] = std::stol(digits);
        if (sides[i] < 1 || sides[i] > kLargest) return false;
    }
    // The outputs are written only here, once both sides have passed, so a good width with a bad
    // height changes neither.
    width = static_cast<int>(sides[0]);
    height = static_cast<int>(sides[1]);
    return true;
}
