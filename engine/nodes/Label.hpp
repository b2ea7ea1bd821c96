#pragma once
#include <memory>
#include <string>

#include "engine/nodes/Node.hpp"

namespace engine {

/// One line of text in a TTF font. The content size is the text measured with the font
/// (0×0 when the font cannot be loaded). Anchor (0.5, 0.5). The colour is the text colour.
class Label : public Node {
public:
    static std::unique_ptr<Label> createWithTTF(const std::string& text, const std::string& fontFile,
                                                float fontSize);
    std::string typeName() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    const std::string& getFontFile() const { return m_font; }
    float getFontSize() const { return m_fontSize; }
    void setColor(Color3 c) override;
    /// Bumped whenever text, size or colour change; renderers cache by it.
    unsigned getRevision() const { return m_revision; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    void remeasure();
    std::string m_text;
    std::string m_font;
    float m_fontSize = 12.f;
    unsigned m_revision = 0;
};

}  // namespace engine
