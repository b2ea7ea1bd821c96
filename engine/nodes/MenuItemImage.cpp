/*
 * Builds a button from two picture names, draws the one for its current state and calls the stored
 * action on demand. The size is taken from the normal picture at creation, and the selected
 * picture is drawn at that same size.
 */
#include "engine/nodes/MenuItemImage.hpp"

#include "engine/nodes/Renderer.hpp"
#include "engine/nodes/detail/NodeRuntime.hpp"
#include "engine/services/AssetSource.hpp"

namespace engine {

std::unique_ptr<MenuItemImage> MenuItemImage::create(const std::string& normalPicture,
                                                     const std::string& selectedPicture, Callback action) {
    auto item = std::make_unique<MenuItemImage>();
    item->setAnchorPoint({0.5f, 0.5f});
    item->m_normal = normalPicture;
    // Without a selected picture the normal one stands in, so getPictureFile has a name to return
    // in both states.
    item->m_selectedPicture = selectedPicture.empty() ? normalPicture : selectedPicture;
    item->m_action = std::move(action);
    item->setContentSize(normalPicture.empty() ? Size{} : detail::nodeAssets().pictureSize(normalPicture));
    return item;
}

void MenuItemImage::activate() {
    if (m_action) m_action(this);
}

void MenuItemImage::draw(Renderer& renderer, const AffineTransform& world) {
    const Size size = getContentSize();
    const std::string& picture = getPictureFile();
    if (picture.empty() || size.width <= 0.f || size.height <= 0.f) return;
    renderer.drawPicture(picture, size, world, getColor(), getOpacity(), false);
}

}  // namespace engine
