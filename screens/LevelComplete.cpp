#include "screens/LevelComplete.hpp"

using namespace engine;

std::unique_ptr<Scene> LevelComplete::createScene() {
    auto scene = Scene::create();
    scene->addChild(create());
    return scene;
}

std::unique_ptr<LevelComplete> LevelComplete::create() {
    auto layer = std::make_unique<LevelComplete>();
    layer->init();
    return layer;
}

bool LevelComplete::init() { return true; }
