#pragma once
#include <memory>
#include <vector>

#include "engine/nodes/Layer.hpp"
#include "engine/nodes/MenuItemImage.hpp"

namespace engine {

/// Holds menu items. Claims and swallows a touch that begins on one of its enabled items (the
/// last added item on top); ignores touches while it or any ancestor is hidden; activates the
/// item when the touch ends over the same item. Positioned like a layer (at the origin by
/// default: its items' positions are then layer positions).
class Menu : public Layer {
public:
    Menu();
    ~Menu() override;
    static std::unique_ptr<Menu> create();
    static std::unique_ptr<Menu> createWithItems(std::vector<std::unique_ptr<MenuItemImage>> items);
    std::string typeName() const override { return "Menu"; }

    MenuItemImage* addItem(std::unique_ptr<MenuItemImage> item);

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

    void onEnter() override;
    void onExit() override;

private:
    MenuItemImage* itemAt(Vec2 world) const;
    bool takesTouches() const;
    bool ownsItem(const MenuItemImage* item) const;
    bool m_enabled = true;
    bool m_listening = false;
    MenuItemImage* m_tracked = nullptr;  // the item the held touch began on
};

}  // namespace engine
