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
/// library measures it, particle lists as text. The page writes the asset packages into the
/// folder in stages while the game runs: an index file (one "NAME WIDTH HEIGHT" line a picture
/// of every package) gives the size of a picture still on its way, so that a sprite made
/// before its picture arrived has its size, and says which pictures are pending (to come)
/// rather than missing. Results are cached per file once it is there. Non-copyable.
class WebAssets : public AssetSource {
public:
    /// `indexFile`: the pictures of every package and their sizes; "" or an unreadable file
    /// means every picture is in the folder already.
    explicit WebAssets(std::string folder, const std::string& indexFile = "");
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
    /// True when the file is a picture of one of the packages and is not in the folder yet.
    bool pending(const std::string& file) const;
    /// The page wrote more files into the folder: what was missing is looked for again.
    void filesArrived();

private:
    std::string m_folder;
    std::map<std::string, Size> m_pictures;
    // every packaged picture's size, from the index; what is in the folder already is found
    // there (a pending picture is looked for again at each question: a stat)
    std::map<std::string, Size> m_indexed;
    std::map<std::string, std::unique_ptr<StbFont>> m_fonts;
};

}  // namespace engine
