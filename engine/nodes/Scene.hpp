#pragma once
#include <memory>

#include "engine/nodes/Node.hpp"

namespace engine {

/// The root of a screen. Content size is the window size; bottom-left corner at its position.
class Scene : public Node {
public:
    Scene();
    static std::unique_ptr<Scene> create();
    std::string typeName() const override { return "Scene"; }
};

}  // namespace engine
