#pragma once
#include <map>
#include <string>

#include "engine/services/AssetSource.hpp"

namespace engine {

/// Assets from a folder on disk, without a display: picture sizes from the PNG header, text
/// measured with the TTF font (SDL2_ttf, no video). Results are cached per file.
class HeadlessAssets : public AssetSource {
public:
    explicit HeadlessAssets(std::string folder);
    ~HeadlessAssets() override;
    HeadlessAssets(const HeadlessAssets&) = delete;
    HeadlessAssets& operator=(const HeadlessAssets&) = delete;
    std::string path(const std::string& file) const override;
    Size pictureSize(const std::string& file) override;
    Size textSize(const std::string& fontFile, float fontSize, const std::string& text) override;
    std::string readText(const std::string& file) override;
    const std::string& folder() const { return m_folder; }

    /// Width and height from a PNG file's header; false when it is not a PNG.
    static bool readPngSize(const std::string& fullPath, int& width, int& height);

private:
    std::string m_folder;
    std::map<std::string, Size> m_pictures;
    struct Fonts;
    Fonts* m_fonts = nullptr;
};

}  // namespace engine
