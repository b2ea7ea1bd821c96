#pragma once
#include <memory>

#include "engine/Engine.hpp"

/// Between level selection and the play area: a looping three-frame animation, the
/// interstitial requested at 1 s and the play area for `whichLevel` opened at 2 s. No input.
/// Node members are non-owning pointers into the layer's own tree, named after the member.
class LoadingScreen : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<LoadingScreen> create();
    std::string typeName() const override { return "LoadingScreen"; }
    bool init() override;

    /// Asks the ad service for the interstitial.
    void ShowFullAds(float dt);
    /// Opens the play area, without transition.
    void ChangeLvl(float dt);

    engine::Sprite* background = nullptr;
    engine::Sprite* animation = nullptr;
};
