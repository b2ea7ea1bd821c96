#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/AssetSource.hpp"

namespace engine {

class StbFont;

/// Assets from a folder of the packaged file system (or any folder): picture sizes read by
/// stb_image from the file's header, text measured with stb_truetype as the desktop's font
/// library measures it, particle lists as text. Results are cached per file (assets do not
/// change while the game runs). Non-copyable.
class WebAssets : public AssetSource {
public:
    explicit WebAssets(std::string folder);
    ~WebAssets() override;
    WebAssets(const WebAssets&) = delete;
    WebAssets& operator=(const WebAssets&) = delete;

    std::string path(const std::string& file) const override;
    Size pictureSize(const std::string& file) override;
    Size textSize(const std::string& fontFile, float fontSize, const std::string& text) override;
    std::string readText(const std::string& file) override;
    /// Every picture file (.png) of the folder, in name order: what the game can show.
    std::vector<std::string> pictureFiles() const;
    /// The font file opened once; null when it cannot be read.
    const StbFont* font(const std::string& fontFile);

private:
    std::string m_folder;
    std::map<std::string, Size> m_pictures;
    std::map<std::string, std::unique_ptr<StbFont>> m_fonts;
};

}  // namespace engine
