#include "app/Launch.hpp"

#include "app/AppDelegate.hpp"
#include "app/GameState.hpp"

void launchGame(const engine::Services& services, const OutsideServices& outsideServices, float framePixelWidth,
                float framePixelHeight) {
    engine::Director* director = engine::Director::getInstance();
    director->reset(services);
    director->setFrameSize(framePixelWidth, framePixelHeight);
    outside() = outsideServices;
    resetGameState();
    AppDelegate* app = nativeInit();
    app->applicationDidFinishLaunching();
}
