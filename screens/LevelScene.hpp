#pragma once
#include <array>
#include <memory>

#include "engine/Engine.hpp"

/// The map of the fifty levels: numbered buttons along a path over five pages that slide
/// sideways, each button showing the level's best rating and locked until the level before
/// has two stars. The current page lives in the arrows' opacities: next 256 − p, previous
/// 250 + p on page p; an arrow acts only above 251. A swipe across the map that starts on no
/// control pages it as the arrows do (a finger's way on a phone).
/// Node members are non-owning pointers into the layer's own tree, each named after its
/// member ("levelButtons.3"); they are public so that tools can report them.
class LevelScene : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<LevelScene> create();
    std::string typeName() const override { return "LevelScene"; }
    bool init() override;
    void onKeyReleased(int keyCode) override;
    bool onTouchBegan(engine::Touch& touch);
    void onTouchMoved(engine::Touch& touch);
    void onTouchEnded(engine::Touch& touch);

    /// Opens the loading screen for `whichLevel`.
    void playLvl();
    /// The button click ("Button Tap.wav").
    void clickedSound();

    static constexpr int kLevels = 50;
    static constexpr int kPages = 5;
    static constexpr int kPlants = 15;

    engine::LayerColor* strip = nullptr;  // carries the page backgrounds and the plants
    std::array<engine::Sprite*, kPages> pageBackgrounds{};
    engine::Sprite* title = nullptr;
    std::array<engine::Sprite*, kLevels> levelButtons{};
    std::array<engine::Sprite*, 3 * kLevels> starSlots{};    // 3·level + star
    std::array<engine::Sprite*, 3 * kLevels> earnedStars{};  // 3·level + star
    std::array<engine::Sprite*, kPlants> plants{};
    engine::Sprite* backButton = nullptr;
    engine::Sprite* nextArrow = nullptr;
    engine::Sprite* previousArrow = nullptr;
    std::array<engine::Label*, kLevels> levelNumbers{};
    int levelCounter = 0;
    int starCounter = 0;

    /// The shortest swipe that pages the map, in design units across.
    static constexpr float kSwipeDesign = 120.f;

private:
    /// The arrows' actions, from an arrow or a swipe: false when the arrow is inert (at an end
    /// of the map, or while the strip slides).
    bool nextPage();
    bool previousPage();
    /// Slides the strip and the level buttons by whole pages (negative: towards later pages).
    void slideButtons(float pages, float duration);
    // the press pulse at unit scale, then `tailDelay` seconds of rest when given
    void pulse(engine::Node* node, float tailDelay = 0.f);

    // a touch that began on no control may be a swipe: where it began
    bool m_swiping = false;
    engine::Vec2 m_swipeStart;
};
