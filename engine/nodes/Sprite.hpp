#pragma once
#include <memory>
#include <string>

#include "engine/nodes/Node.hpp"

namespace engine {

/// A picture. Its content size is the picture's size in pixels (0×0 when it cannot be loaded,
/// in which case it draws nothing). Anchor (0.5, 0.5). Flipping mirrors the picture only.
class Sprite : public Node {
public:
    static std::unique_ptr<Sprite> create(const std::string& pictureFile);
    std::string typeName() const override { return "Sprite"; }

    /// Changes the picture and with it the content size.
    void setTexture(const std::string& pictureFile);
    const std::string& getPictureFile() const { return m_picture; }

    void setFlippedX(bool flipped) { m_flippedX = flipped; }
    bool isFlippedX() const { return m_flippedX; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    std::string m_picture;
    bool m_flippedX = false;
};

}  // namespace engine
