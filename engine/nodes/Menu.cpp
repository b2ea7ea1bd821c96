/*
 * Turns a touch into a press on one item, through a listener registered in onEnter and withdrawn
 * in onExit. The callbacks share m_tracked: onBegan sets it, onMoved switches the highlight as the
 * finger leaves and returns, and onEnded clears it and may run the action. The menu can lose an
 * item during a touch, so ownsItem is asked before the pointer is used again.
 */
#include "engine/nodes/Menu.hpp"

#include "engine/nodes/TouchListener.hpp"
#include "engine/nodes/detail/NodeRuntime.hpp"

namespace engine {

Menu::Menu() = default;
Menu::~Menu() = default;

std::unique_ptr<Menu> Menu::create() {
    return std::make_unique<Menu>();
}

std::unique_ptr<Menu> Menu::createWithItems(std::vector<std::unique_ptr<MenuItemImage>> items) {
    auto menu = create();
    for (auto& item : items) menu->addItem(std::move(item));
    return menu;
}

MenuItemImage* Menu::addItem(std::unique_ptr<MenuItemImage> item) {
    return addChild(std::move(item), 0);
}

bool Menu::takesTouches() const {
    if (!m_enabled || !isRunning()) return false;
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

bool Menu::ownsItem(const MenuItemImage* item) const {
    for (const Node* child : getChildren()) {
        // Compares addresses without dereferencing item, so the question may be asked about one
        // that is already destroyed.
        if (child == item) return true;
    }
    return false;
}

MenuItemImage* Menu::itemAt(Vec2 world) const {
    // Item bounding boxes are in the menu's own space, so the world point is converted once before
    // the loop.
    const Vec2 local = convertToNodeSpace(world);
    const std::vector<Node*>& children = getChildren();
    // topmost first: the last added item of the highest z
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItemImage*>(*it);
        // Skipped items do not block: an enabled item beneath a hidden or disabled one can still
        // take the touch.
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->getBoundingBox().containsPoint(local)) return item;
    }
    return nullptr;
}

void Menu::onEnter() {
    Layer::onEnter();
    if (m_listening) return;
    m_listening = true;
    auto listener = std::make_unique<TouchListener>();
    listener->swallow = true;
    listener->onBegan = [this](Touch& touch) {
        if (!takesTouches()) return false;
        MenuItemImage* item = itemAt(touch.getLocation());
        if (!item) return false;
        if (m_tracked && ownsItem(m_tracked)) m_tracked->setSelected(false);
        m_tracked = item;
        item->setSelected(true);
        return true;
    };
    listener->onMoved = [this](Touch& touch) {
        if (!m_tracked || !ownsItem(m_tracked)) {
            m_tracked = nullptr;
            return;
        }
        m_tracked->setSelected(itemAt(touch.getLocation()) == m_tracked);
    };
    listener->onEnded = [this](Touch& touch) {
        MenuItemImage* item = m_tracked;
        m_tracked = nullptr;
        if (!item || !ownsItem(item)) return;
        item->setSelected(false);
        // the action may remove this menu or replace the scene: nothing of this runs after it
        if (takesTouches() && itemAt(touch.getLocation()) == item) item->activate();
    };
    detail::addTouchListener(this, std::move(listener));
}

void Menu::onExit() {
    Layer::onExit();
    // The callbacks capture this, so they must not outlive the menu's time in the running tree.
    if (m_listening) detail::removeTouchListeners(this);
    m_listening = false;
    if (m_tracked && ownsItem(m_tracked)) m_tracked->setSelected(false);
    m_tracked = nullptr;
}

}  // namespace engine
