#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/nodes/Node.hpp"

namespace engine {

/// A button picture inside a Menu: shows its normal picture, and its selected picture while a
/// touch is held on it. Its content size is the normal picture's size; anchor (0.5, 0.5).
/// An item without an action claims touches but does nothing.
class MenuItemImage : public Node {
public:
    using Callback = std::function<void(Node* sender)>;
    static std::unique_ptr<MenuItemImage> create(const std::string& normalPicture,
                                                 const std::string& selectedPicture,
                                                 Callback action = nullptr);
    std::string typeName() const override { return "MenuItemImage"; }

    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    bool hasAction() const { return static_cast<bool>(m_action); }
    void setSelected(bool selected) { m_selected = selected; }
    bool isSelected() const { return m_selected; }
    /// Runs the action, if any.
    void activate();

    const std::string& getNormalPicture() const { return m_normal; }
    const std::string& getSelectedPicture() const { return m_selectedPicture; }
    /// The picture drawn now.
    const std::string& getPictureFile() const { return m_selected ? m_selectedPicture : m_normal; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    std::string m_normal;
    std::string m_selectedPicture;
    Callback m_action;
    bool m_enabled = true;
    bool m_selected = false;
};

}  // namespace engine
