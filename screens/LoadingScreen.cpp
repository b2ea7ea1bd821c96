#include "screens/LoadingScreen.hpp"

using namespace engine;

std::unique_ptr<Scene> LoadingScreen::createScene() {
    auto scene = Scene::create();
    scene->addChild(create());
    return scene;
}

std::unique_ptr<LoadingScreen> LoadingScreen::create() {
    auto layer = std::make_unique<LoadingScreen>();
    layer->init();
    return layer;
}

bool LoadingScreen::init() { return true; }
