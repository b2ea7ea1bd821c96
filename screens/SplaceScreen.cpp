#include "screens/SplaceScreen.hpp"

using namespace engine;

std::unique_ptr<Scene> SplaceScreen::createScene() {
    auto scene = Scene::create();
    scene->addChild(create());
    return scene;
}

std::unique_ptr<SplaceScreen> SplaceScreen::create() {
    auto layer = std::make_unique<SplaceScreen>();
    layer->init();
    return layer;
}

bool SplaceScreen::init() { return true; }
