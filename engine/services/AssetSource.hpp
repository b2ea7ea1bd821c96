#pragma once
#include <string>

#include "engine/core/Size.hpp"

namespace engine {

/// Where pictures, fonts and particle files come from. Sizes of files that cannot be read
/// are (0, 0); text of a file that cannot be read is "".
class AssetSource {
public:
    virtual ~AssetSource() = default;
    /// Full path of an asset file name.
    virtual std::string path(const std::string& file) const = 0;
    /// Pixel size of a picture.
    virtual Size pictureSize(const std::string& file) = 0;
    /// Size of one line of text in a TTF font at a point size.
    virtual Size textSize(const std::string& fontFile, float fontSize, const std::string& text) = 0;
    /// Whole content of a text file (particle property lists).
    virtual std::string readText(const std::string& file) = 0;
};

}  // namespace engine
