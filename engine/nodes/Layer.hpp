#pragma once
#include <memory>

#include "engine/nodes/Node.hpp"

namespace engine {

/// Key codes a host hands in: the back key (Backspace, Android back) and Escape.
constexpr int kKeyBack = 6;
constexpr int kKeyEscape = 7;

/// A full-window container. Its content size is the window size, its anchor the middle (the
/// pivot of scale and rotation only): its bottom-left corner sits at its position.
/// Key handling is per layer: while enabled, onKeyReleased gets every released key.
class Layer : public Node {
public:
    Layer();
    ~Layer() override;
    static std::unique_ptr<Layer> create();
    std::string typeName() const override { return "Layer"; }

    /// Construction step of a screen; returns whether it succeeded.
    virtual bool init() { return true; }

    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return m_keyboard; }
    /// Key code 6 is the back key (Backspace, Android back); 7 is Escape on a keyboard.
    virtual void onKeyReleased(int keyCode);

private:
    bool m_keyboard = false;
};

/// A layer filled with one colour; its size may be set freely.
class LayerColor : public Layer {
public:
    static std::unique_ptr<LayerColor> create(Color4 color);
    static std::unique_ptr<LayerColor> create(Color4 color, float width, float height);
    std::string typeName() const override { return "LayerColor"; }
    void draw(Renderer& renderer, const AffineTransform& world) override;
};

}  // namespace engine
