/*
 * Keeps a line of text with its measured size and hands it to the renderer on draw. Real changes
 * of text or colour raise m_revision, while setting an equal value returns early and leaves a
 * renderer's cache valid.
 */
#include "engine/nodes/Label.hpp"

#include "engine/nodes/Renderer.hpp"
#include "engine/nodes/detail/NodeRuntime.hpp"
#include "engine/services/AssetSource.hpp"

namespace engine {

std::unique_ptr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile,
                                            float fontSize) {
    auto label = std::make_unique<Label>();
    label->setAnchorPoint({0.5f, 0.5f});
    label->m_text = text;
    label->m_font = fontFile;
    label->m_fontSize = fontSize;
    label->remeasure();
    return label;
}

void Label::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    remeasure();
}

void Label::setColor(Color3 c) {
    if (c == getColor()) return;
    Node::setColor(c);
    ++m_revision;
}

void Label::remeasure() {
    // Empty text gets size 0×0 without asking for the font, and draw skips it too.
    setContentSize(m_text.empty() ? Size{} : detail::nodeAssets().textSize(m_font, m_fontSize, m_text));
    ++m_revision;
}

void Label::draw(Renderer& renderer, const AffineTransform& world) {
    if (m_text.empty()) return;
    renderer.drawLabel(*this, world);
}

}  // namespace engine
