#pragma once
// Layout units and the conventions every screen shares: design positions on the 1024 × 768
// reference, unit/full/uniform scales, the parking position, the press pulse, click sounds.
#include <memory>
#include <string>

#include "engine/Engine.hpp"

/// W / (W < H ? 768 : 1024), W × H the window size read at every call.
float unitX();
/// H / (W > H ? 768 : 1024).
float unitY();
/// The uniform scale m = (unitX + unitY) / 2.
float uniformScale();
/// A design position placed in layer points: (x·unitX, y·unitY).
engine::Vec2 designPos(float x, float y);

/// Where kept-for-later nodes wait, far outside the screen (a raw position).
constexpr engine::Vec2 kParked{100000000.f, 100000000.f};
void park(engine::Node* node);

/// Unit scale: (unitX·Scale_XY, unitY), optionally times a factor.
void setUnitScale(engine::Node* node, float factor = 1.f);
/// Full scale: (unitX, unitY), optionally times a factor.
void setFullScale(engine::Node* node, float factor = 1.f);

/// A sprite of `picture` at `at`, scaled (scaleX, scaleY) and named `name`; the caller adds it.
std::unique_ptr<engine::Sprite> placedSprite(const std::string& picture, engine::Vec2 at, float scaleX,
                                             float scaleY, const std::string& name);

/// A menu item showing `picture` pressed or not, named `name`; the caller places and scales it.
std::unique_ptr<engine::MenuItemImage> pictureItem(const std::string& picture,
                                                   engine::MenuItemImage::Callback action,
                                                   const std::string& name);
/// An empty menu at its layer's origin, named `name`.
std::unique_ptr<engine::Menu> menuAtOrigin(const std::string& name);

/// The press pulse: scale to 0.9 of (baseX, baseY) over 0.2 s and back over 0.2 s.
std::unique_ptr<engine::Sequence> pressPulse(float baseX, float baseY);
/// The press pulse followed by a delay.
std::unique_ptr<engine::Sequence> pressPulse(float baseX, float baseY, float tailDelay);

/// Plays an effect once: no loop, pitch 1, pan 0, gain 1.
void playEffectOnce(const std::string& file);
/// "Button Tap.wav": the click of the play area, main screen, level selection and level complete.
void playButtonTap();

/// The key code of the back key (Backspace, Android back).
constexpr int kBackKey = engine::kKeyBack;
/// The key code of Escape on a keyboard: the pause key in a level, the back key elsewhere.
constexpr int kEscapeKey = engine::kKeyEscape;
/// Whether a screen takes `keyCode` as its back key: the back key itself, or Escape.
inline bool isBackKey(int keyCode) {
    return keyCode == kBackKey || keyCode == kEscapeKey;
}

/// The squeezed variant of a screen: `layer` narrowed to 0.78 along one axis and moved 113
/// units along it, `background` widened 1.285 times there so that it still covers the window.
/// The layer is squeezed about its bottom-left corner, so the move centres it.
void squeezeLayer(engine::Node* layer, engine::Node* background, bool across);

/// Converts a touch to the node space of `layer` (view → GL → node).
engine::Vec2 touchInLayer(const engine::Touch& touch, const engine::Node* layer);

/// Registers a one-by-one listener (not swallowing) on `layer` with its scene-graph priority.
void addTouchHandlers(engine::Node* layer, std::function<bool(engine::Touch&)> began,
                      std::function<void(engine::Touch&)> moved, std::function<void(engine::Touch&)> ended);

/// Formats like printf with one int ("%d", "0/%d", "fish_%d.png").
std::string fmt(const char* pattern, int value);
std::string fmt(const char* pattern, int a, int b);

/// A new `T` that has been through its init(); null when init() fails.
template <class T>
std::unique_ptr<T> createInitialised() {
    auto node = std::make_unique<T>();
    if (!node->init()) return nullptr;
    return node;
}

/// A new scene holding one `T::create()` layer; the scene stays empty when that fails.
template <class T>
std::unique_ptr<engine::Scene> sceneWithLayer() {
    auto scene = engine::Scene::create();
    if (auto layer = T::create()) scene->addChild(std::move(layer));
    return scene;
}
