#pragma once
#include <memory>

#include "engine/Engine.hpp"

/// (being built)
class LevelComplete : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<LevelComplete> create();
    std::string typeName() const override { return "LevelComplete"; }
    bool init() override;
};
