#pragma once
#include <memory>

#include "engine/Engine.hpp"

/// (being built)
class SplaceScreen : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<SplaceScreen> create();
    std::string typeName() const override { return "SplaceScreen"; }
    bool init() override;
};
