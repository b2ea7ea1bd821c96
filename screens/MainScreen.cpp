#include "screens/MainScreen.hpp"

using namespace engine;

std::unique_ptr<Scene> MainScreen::createScene() {
    auto scene = Scene::create();
    scene->addChild(create());
    return scene;
}

std::unique_ptr<MainScreen> MainScreen::create() {
    auto layer = std::make_unique<MainScreen>();
    layer->init();
    return layer;
}

bool MainScreen::init() { return true; }
