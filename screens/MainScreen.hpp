#pragma once
#include <memory>

#include "engine/Engine.hpp"

/// The front door: background, animated title, the pulsing play button in its rotating ring,
/// the music switch and the rate-us button, with the house-ad overlay on top. Play leads to
/// level selection; the back key asks the host activity for its exit dialog.
/// Node members are non-owning pointers into the layer's own tree, each named after its
/// member; they are public so that tools can report them.
class MainScreen : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<MainScreen> create();
    std::string typeName() const override { return "MainScreen"; }
    bool init() override;
    void onKeyReleased(int keyCode) override;
    bool onTouchBegan(engine::Touch& touch);
    void onTouchMoved(engine::Touch& touch);
    void onTouchEnded(engine::Touch& touch);

    /// Fades to level selection over 1 s.
    void newGame();
    /// The button click ("Button Tap.wav").
    void clickedSound();
    /// Sets up push notifications: init, subscription on, ids, in-app alerts off, location.
    void Call_Notification();

    engine::Sprite* background = nullptr;
    engine::Sprite* title = nullptr;
    engine::Sprite* playButton = nullptr;
    engine::Sprite* musicSwitch = nullptr;
    engine::Sprite* playRing = nullptr;
    engine::ParticleSystem* playBurst = nullptr;
    engine::Sprite* rateUsButton = nullptr;

private:
    // the press pulse at the uniform scale
    void pulse(engine::Node* node);
};
