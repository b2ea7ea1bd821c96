#pragma once
#include <memory>

#include "engine/Engine.hpp"

/// (being built)
class MoreGame : public engine::Layer {
public:
    static std::unique_ptr<MoreGame> create();
    std::string typeName() const override { return "MoreGame"; }
    bool init() override;
    void Show_LiveAds();
};
