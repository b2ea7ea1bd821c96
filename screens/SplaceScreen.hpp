#pragma once
#include <memory>

#include "engine/Engine.hpp"

/// The first scene: the splash picture for 2 s, then the main screen. Takes no input.
/// Node members are non-owning pointers into the layer's own tree, named after the member.
class SplaceScreen : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<SplaceScreen> create();
    std::string typeName() const override { return "SplaceScreen"; }
    bool init() override;

    /// Opens the main screen, without transition.
    void newGame(float dt);

    engine::Sprite* fittedPicture = nullptr;  // on top
    engine::Sprite* fillPicture = nullptr;    // behind, stretched along the squeezed axis
};
