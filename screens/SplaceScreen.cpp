/*
 * Shows one splash picture twice, stacked and centred, in the version that suits the window's
 * orientation, and hands over to the next screen through a one-shot 2 s timer that calls newGame.
 */
#include "screens/SplaceScreen.hpp"

#include "base/Layout.hpp"
#include "base/SceneFlow.hpp"

using namespace engine;

std::unique_ptr<Scene> SplaceScreen::createScene() {
    return sceneWithLayer<SplaceScreen>();
}

std::unique_ptr<SplaceScreen> SplaceScreen::create() {
    return createInitialised<SplaceScreen>();
}

bool SplaceScreen::init() {
    const Size win = Director::getInstance()->getWinSize();
    const bool landscape = win.width > win.height;  // a square window counts as portrait
    const char* picture = landscape ? "SpaceScreenLandscape.png" : "SpaceScreenPortrait.png";

    const Vec2 centre{win.width / 2.f, win.height / 2.f};
    // Both pictures share z 0 and start at the same scale, so the order of adding is what puts the
    // fitted one on top.
    fillPicture = addChild(placedSprite(picture, centre, unitX(), unitY(), "fillPicture"), 0);
    fittedPicture = addChild(placedSprite(picture, centre, unitX(), unitY(), "fittedPicture"), 0);

    scheduleOnce(
        "newGame", [this](float dt) { newGame(dt); }, 2.f);

    // the fill picture keeps the squeezed axis covered
    squeezeLayer(this, fillPicture, landscape);
    return true;
}

void SplaceScreen::newGame(float) {
    follow(Exit::SplashDone);
}
