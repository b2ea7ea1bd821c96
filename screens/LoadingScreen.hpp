#pragma once
#include <memory>

#include "engine/Engine.hpp"

/// (being built)
class LoadingScreen : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<LoadingScreen> create();
    std::string typeName() const override { return "LoadingScreen"; }
    bool init() override;
};
