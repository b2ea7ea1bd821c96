/*
 * Answers questions about pictures, fonts and text files by name, resolving each name against one
 * folder. The constructor fills a table of expected sizes from the index; pictureSize() falls back
 * on it while pending() finds the file absent, and otherwise reads the file's header and caches
 * the outcome. Fonts are cached likewise, and textSize() measures through them. Failures are
 * cached too, so filesArrived() must run after new files land for a cached miss to be tried again.
 */
#include "engine/backends/web/WebAssets.hpp"

#include <dirent.h>
#include <stb/stb_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <utility>

#include "engine/backends/web/StbFont.hpp"
#include "engine/services/AssetFile.hpp"

namespace engine {

WebAssets::WebAssets(std::string folder, const std::string& indexFile) : m_folder(std::move(folder)) {
    if (indexFile.empty()) return;
    std::istringstream lines(readAssetFile(indexFile));
    std::string line;
    while (std::getline(lines, line)) {
        // the name may hold spaces: the two numbers are the last two words
        const std::size_t heightAt = line.find_last_of(' ');
        if (heightAt == std::string::npos || heightAt == 0) continue;
        // "big tree.png 64 32" gives the name "big tree.png", width 64 and height 32; a space at
        // index 0 is refused first, since heightAt - 1 would wrap round.
        const std::size_t widthAt = line.find_last_of(' ', heightAt - 1);
        if (widthAt == std::string::npos || widthAt == 0) continue;
        const int width = std::atoi(line.c_str() + widthAt + 1);
        const int height = std::atoi(line.c_str() + heightAt + 1);
        if (width <= 0 || height <= 0) continue;
        m_indexed[line.substr(0, widthAt)] = Size(static_cast<float>(width), static_cast<float>(height));
    }
}

WebAssets::~WebAssets() = default;

std::string WebAssets::path(const std::string& file) const {
    return m_folder + "/" + file;
}

Size WebAssets::pictureSize(const std::string& file) {
    auto it = m_pictures.find(file);
    if (it != m_pictures.end()) return it->second;
    Size size;
    const std::string full = path(file);
    // pending() is true only for an indexed name, so this [] cannot insert an empty entry.
    if (pending(file)) return m_indexed[file];  // not cached: the file itself is read once it is there
    int w = 0, h = 0, channels = 0;
    if (!file.empty() && isReadableAssetFile(full) && stbi_info(full.c_str(), &w, &h, &channels) && w > 0 &&
        h > 0)
        size = Size(static_cast<float>(w), static_cast<float>(h));
    m_pictures[file] = size;
    return size;
}

bool WebAssets::pending(const std::string& file) const {
    if (m_indexed.find(file) == m_indexed.end()) return false;
    struct stat st;
    return stat(path(file).c_str(), &st) != 0;
}

void WebAssets::filesArrived() {
    // Only the failures are dropped: sizes already read stay, and opened fonts are kept, so
    // pointers handed out by font() remain valid.
    for (auto it = m_pictures.begin(); it != m_pictures.end();)
        it = it->second.width <= 0.f ? m_pictures.erase(it) : std::next(it);
    for (auto it = m_fonts.begin(); it != m_fonts.end();) it = it->second ? std::next(it) : m_fonts.erase(it);
}

std::vector<std::string> WebAssets::pictureFiles() const {
    std::vector<std::string> found;
    DIR* dir = opendir(m_folder.c_str());
    if (!dir) return found;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name[0] != '.' && name.compare(name.size() - 4, 4, ".png") == 0)
            found.push_back(name);
    }
    closedir(dir);
    std::sort(found.begin(), found.end());
    return found;
}

const StbFont* WebAssets::font(const std::string& fontFile) {
    auto it = m_fonts.find(fontFile);
    if (it == m_fonts.end()) {
        const std::string full = path(fontFile);
        auto opened = isReadableAssetFile(full) ? std::make_unique<StbFont>(full) : nullptr;
        // A font that fails to open is stored as null, so later calls do not read the file again.
        if (opened && !opened->isValid()) opened.reset();
        it = m_fonts.emplace(fontFile, std::move(opened)).first;
    }
    return it->second.get();
}

Size WebAssets::textSize(const std::string& fontFile, float fontSize, const std::string& text) {
    const int points = static_cast<int>(std::lround(fontSize));
    if (points <= 0) return Size();
    const StbFont* f = font(fontFile);
    if (!f) return Size();
    int w = 0, h = 0;
    f->measure(text, points, w, h);
    // the desktop's font library gives an empty line its height too
    if (text.empty()) {
        // measure() gives 0 x 0 for an empty text, so a space lends its line height and its width
        // is thrown away.
        f->measure(" ", points, w, h);
        w = 0;
    }
    return Size(static_cast<float>(w), static_cast<float>(h));
}

std::string WebAssets::readText(const std::string& file) {
    return readAssetFile(path(file));
}

}  // namespace engine
