/*
 * Answers asset queries from a folder without opening a window. Picture sizes come from the first
 * 24 bytes of a PNG and are cached by file name; text is measured with fonts that Fonts opens on
 * demand and keeps until destruction. Both check the path with isReadableAssetFile first, so an
 * unreadable file is reported there and yields an empty size. Text files are read afresh on each
 * call.
 */
#include "engine/services/HeadlessAssets.hpp"

#include <SDL_ttf.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <utility>

#include "engine/services/AssetFile.hpp"

namespace engine {

struct HeadlessAssets::Fonts {
    bool initialised = false;
    bool initFailed = false;
    // nullptr marks a font that could not be opened, so it is not tried again
    std::map<std::pair<std::string, int>, TTF_Font*> open;

    // Fonts must be closed before TTF_Quit, which shuts down the library they depend on.
    ~Fonts() {
        for (auto& entry : open) {
            if (entry.second) TTF_CloseFont(entry.second);
        }
        if (initialised) TTF_Quit();
    }

    TTF_Font* font(const std::string& fullPath, int points) {
        if (!initialised && !initFailed) {
            // SDL_ttf needs no video subsystem; TTF_Init is counted, paired with TTF_Quit above
            if (TTF_Init() == 0) {
                initialised = true;
            } else {
                initFailed = true;
                std::fprintf(stderr, "assets: cannot start the font library: %s\n", TTF_GetError());
            }
        }
        if (!initialised) return nullptr;
        // An open font has a fixed point size, so one file used at 12 and 24 points takes two
        // entries.
        auto key = std::make_pair(fullPath, points);
        auto it = open.find(key);
        if (it != open.end()) return it->second;
        TTF_Font* f = isReadableAssetFile(fullPath) ? TTF_OpenFont(fullPath.c_str(), points) : nullptr;
        open[key] = f;
        return f;
    }
};

HeadlessAssets::HeadlessAssets(std::string folder) : m_folder(std::move(folder)), m_fonts(new Fonts) {}

HeadlessAssets::~HeadlessAssets() {
    // Fonts is complete only in this file, so the delete has to be here and not in the header.
    delete m_fonts;
}

std::string HeadlessAssets::path(const std::string& file) const {
    return m_folder + "/" + file;
}

// Leaves width and height untouched on failure. A file shorter than 24 bytes fails at the read.
bool HeadlessAssets::readPngSize(const std::string& fullPath, int& width, int& height) {
    std::ifstream in(fullPath, std::ios::binary);
    unsigned char h[24];
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return false;
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i) {
        if (h[i] != signature[i]) return false;
    }
    // PNG numbers are big-endian: the bytes 0, 0, 1, 64 give 1 * 256 + 64 = 320. Widening before
    // the shift keeps a high first byte out of the sign bit of int.
    auto be32 = [&](int at) {
        return (static_cast<unsigned long>(h[at]) << 24) | (static_cast<unsigned long>(h[at + 1]) << 16) |
               (static_cast<unsigned long>(h[at + 2]) << 8) | static_cast<unsigned long>(h[at + 3]);
    };
    // the first chunk must be IHDR, 13 bytes long
    if (be32(8) != 13 || h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return false;
    unsigned long w = be32(16);
    unsigned long hgt = be32(20);
    // The upper limit keeps the casts to int below in range.
    if (w == 0 || hgt == 0 || w > 0x7fffffffUL || hgt > 0x7fffffffUL) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(hgt);
    return true;
}

// Sizes are cached for missing pictures too: assets do not appear while the game runs.
Size HeadlessAssets::pictureSize(const std::string& file) {
    auto it = m_pictures.find(file);
    if (it != m_pictures.end()) return it->second;
    int w = 0;
    int h = 0;
    Size size;
    const std::string full = path(file);
    if (isReadableAssetFile(full) && readPngSize(full, w, h))
        size = Size(static_cast<float>(w), static_cast<float>(h));
    m_pictures[file] = size;
    return size;
}

Size HeadlessAssets::textSize(const std::string& fontFile, float fontSize, const std::string& text) {
    // Rounds to the nearest whole point, halves away from zero: 11.5 becomes 12, while 0.4 becomes
    // 0 and gives an empty size without opening a font.
    int points = static_cast<int>(std::lround(fontSize));
    if (points <= 0) return Size();
    TTF_Font* f = m_fonts->font(path(fontFile), points);
    if (!f) return Size();
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return Size();
    return Size(static_cast<float>(w), static_cast<float>(h));
}

std::string HeadlessAssets::readText(const std::string& file) {
    return readAssetFile(path(file));
}

}  // namespace engine
