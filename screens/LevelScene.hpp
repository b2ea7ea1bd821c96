#pragma once
#include <memory>

#include "engine/Engine.hpp"

/// (being built)
class LevelScene : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<LevelScene> create();
    std::string typeName() const override { return "LevelScene"; }
    bool init() override;
};
