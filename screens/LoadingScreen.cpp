/*
 * Shows the loading picture while two one-shot timers armed in init() run: the first requests the
 * interstitial, the second leaves through follow(Exit::LoadingDone). The two are independent:
 * ChangeLvl checks no result of the ad request.
 */
#include "screens/LoadingScreen.hpp"

#include "ads/ObjClass.hpp"
#include "base/Layout.hpp"
#include "base/SceneFlow.hpp"

using namespace engine;

std::unique_ptr<Scene> LoadingScreen::createScene() {
    return sceneWithLayer<LoadingScreen>();
}

std::unique_ptr<LoadingScreen> LoadingScreen::create() {
    return createInitialised<LoadingScreen>();
}

bool LoadingScreen::init() {
    const Size win = Director::getInstance()->getWinSize();
    const Vec2 centre{win.width / 2.f, win.height / 2.f};

    background = addChild(placedSprite("Loading_BG.png", centre, unitX(), unitY(), "background"), 0);
    animation = addChild(placedSprite("Loading_1.png", centre, unitX(), unitY(), "animation"), 0);

    std::vector<std::string> pictures;
    for (int i = 1; i <= 3; ++i) pictures.push_back(fmt("Loading_%d.png", i));
    // Three pictures at 0.3 s each make a 0.9 s loop, so it plays a little over twice before the 2
    // s timer leaves the scene.
    animation->runAction(
        RepeatForever::create(Animate::create(Animation::create(std::move(pictures), 0.3f))));

    scheduleOnce(
        "ShowFullAds", [this](float dt) { ShowFullAds(dt); }, 1.f);
    scheduleOnce(
        "ChangeLvl", [this](float dt) { ChangeLvl(dt); }, 2.f);
    return true;
}

void LoadingScreen::ShowFullAds(float) {
    ObjClass::ShowadmobFullAd();
}

void LoadingScreen::ChangeLvl(float) {
    follow(Exit::LoadingDone);
}
