/*
 * Shows one picture as a node whose content size is taken from the picture itself, so anchoring
 * and drawing use the same size.
 */
#include "engine/nodes/Sprite.hpp"

#include "engine/nodes/Renderer.hpp"
#include "engine/nodes/detail/NodeRuntime.hpp"
#include "engine/services/AssetSource.hpp"

namespace engine {

std::unique_ptr<Sprite> Sprite::create(const std::string& pictureFile) {
    auto sprite = std::make_unique<Sprite>();
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setTexture(pictureFile);
    return sprite;
}

void Sprite::setTexture(const std::string& pictureFile) {
    m_picture = pictureFile;
    // Replaces any content size set earlier. An empty name gives a zero size without asking the
    // asset source.
    setContentSize(m_picture.empty() ? Size{} : detail::nodeAssets().pictureSize(m_picture));
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    const Size size = getContentSize();
    // a picture that could not be loaded has no size and draws nothing
    if (m_picture.empty() || size.width <= 0.f || size.height <= 0.f) return;
    renderer.drawPicture(m_picture, size, world, getColor(), getOpacity(), m_flippedX);
}

}  // namespace engine
