#include "engine/nodes/Scene.hpp"

#include "engine/runtime/Director.hpp"

namespace engine {

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
}

std::unique_ptr<Scene> Scene::create() {
    return std::make_unique<Scene>();
}

}  // namespace engine
