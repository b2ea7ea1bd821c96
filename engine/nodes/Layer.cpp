/*
 * Sets up nodes that take the window's size and, for LayerColor, paint their content size in one
 * colour. The window size is read once at creation, so existing layers keep theirs if it changes
 * later.
 */
#include "engine/nodes/Layer.hpp"

#include "engine/nodes/Renderer.hpp"
#include "engine/nodes/detail/NodeRuntime.hpp"

namespace engine {

Layer::Layer() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(detail::nodeWinSize());
}

Layer::~Layer() = default;

std::unique_ptr<Layer> Layer::create() {
    auto layer = std::make_unique<Layer>();
    layer->init();
    return layer;
}

void Layer::setKeyboardEnabled(bool enabled) {
    m_keyboard = enabled;
}

void Layer::onKeyReleased(int) {}

std::unique_ptr<LayerColor> LayerColor::create(Color4 color) {
    const Size win = detail::nodeWinSize();
    return create(color, win.width, win.height);
}

std::unique_ptr<LayerColor> LayerColor::create(Color4 color, float width, float height) {
    auto layer = std::make_unique<LayerColor>();
    // The colour is stored in two parts, RGB as node colour and alpha as opacity; draw joins them
    // from their current values.
    layer->setColor(Color3(color.r, color.g, color.b));
    layer->setOpacity(color.a);
    layer->setContentSize({width, height});
    return layer;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world) {
    const Color3 c = getColor();
    renderer.drawRect(getContentSize(), world, Color4(c.r, c.g, c.b, getOpacity()));
}

}  // namespace engine
