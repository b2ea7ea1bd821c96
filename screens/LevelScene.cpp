#include "screens/LevelScene.hpp"

using namespace engine;

std::unique_ptr<Scene> LevelScene::createScene() {
    auto scene = Scene::create();
    scene->addChild(create());
    return scene;
}

std::unique_ptr<LevelScene> LevelScene::create() {
    auto layer = std::make_unique<LevelScene>();
    layer->init();
    return layer;
}

bool LevelScene::init() { return true; }
