#pragma once
#include <memory>

#include "engine/Engine.hpp"

/// (being built)
class MainScreen : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<MainScreen> create();
    std::string typeName() const override { return "MainScreen"; }
    bool init() override;
};
