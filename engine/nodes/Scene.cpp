/*
 * Builds a scene as a window-sized node positioned by its bottom-left corner, and numbers each one
 * from a shared counter, the first getting 1.
 */
#include "engine/nodes/Scene.hpp"

#include "engine/nodes/detail/NodeRuntime.hpp"

namespace engine {

namespace {
std::uint64_t g_scenesCreated = 0;
}  // namespace

Scene::Scene() : m_serial(++g_scenesCreated) {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(detail::nodeWinSize());
}

std::uint64_t Scene::lastCreatedSerial() {
    return g_scenesCreated;
}

std::unique_ptr<Scene> Scene::create() {
    return std::make_unique<Scene>();
}

}  // namespace engine
