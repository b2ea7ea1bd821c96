#include "engine/backends/web/StbFont.hpp"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace engine {

// Kept out of the header so that its users need no stb_truetype; the destructor is defined in this
// file because the unique_ptr needs the complete type.
struct StbFont::Info {
    stbtt_fontinfo font{};
};

StbFont::StbFont(const std::string& fullPath) : m_info(std::make_unique<Info>()) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return;
    m_data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // The table header of a font file takes 12 bytes; shorter data stays invalid before stb reads
    // from it.
    if (m_data.size() < 12) return;
    // Index 0 is the first font of a plain file or a collection. stb keeps pointing into m_data,
    // so the vector must not change while m_info is in use.
    const int offset = stbtt_GetFontOffsetForIndex(m_data.data(), 0);
    m_valid = offset >= 0 && stbtt_InitFont(&m_info->font, m_data.data(), offset) != 0;
}

StbFont::~StbFont() = default;

// UTF-8 as the Unicode standard defines it (its table of well-formed byte sequences): no
// overlong forms, no surrogates, nothing above U+10FFFF. Each ill-formed part gives one U+FFFD:
// a lead byte with the continuation bytes that may still follow it, or any other single byte
// (the "maximal subpart" rule that browsers decode by).
std::vector<std::uint32_t> StbFont::decode(const std::string& text) {
    constexpr std::uint32_t kReplacement = 0xFFFD;
    std::vector<std::uint32_t> out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned c = s[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int need = 0;                      // continuation bytes
        unsigned low = 0x80, high = 0xBF;  // the range of the first of them
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            if (c == 0xE0) low = 0xA0;   // overlong below U+0800
            if (c == 0xED) high = 0x9F;  // the surrogates U+D800-DFFF
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            if (c == 0xF0) low = 0x90;   // overlong below U+10000
            if (c == 0xF4) high = 0x8F;  // above U+10FFFF
        } else {
            out.push_back(kReplacement);  // a continuation byte, C0, C1 or F5-FF
            ++i;
            continue;
        }
        std::uint32_t cp = c & (0x3Fu >> need);
        std::size_t j = i + 1;
        int got = 0;
        for (; got < need && j < n && s[j] >= low && s[j] <= high; ++got, ++j) {
            cp = (cp << 6) | (s[j] & 0x3Fu);
            low = 0x80;
            high = 0xBF;
        }
        out.push_back(got == need ? cp : kReplacement);
        i = j;  // an ill-formed part ends at the first byte that cannot continue it
    }
    return out;
}

float StbFont::kerning(int left, int right, float scale) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&m_info->font, left, right)) * scale;
}

StbFont::Metrics StbFont::metrics(int pixelSize) const {
    Metrics m;
    m.scale = stbtt_ScaleForMappingEmToPixels(&m_info->font, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&m_info->font, &ascent, &descent, &gap);
    // stb gives the descent as a negative number. With 10.2 above and 2.3 below the baseline the
    // ascent is 11, the span 13 and the descent 2.
    m.ascent = static_cast<int>(std::ceil(ascent * m.scale));
    // the line is as tall as the whole rounded span, not the two halves rounded apart
    m.descent = static_cast<int>(std::ceil((ascent - descent) * m.scale)) - m.ascent;
    return m;
}

std::vector<StbFont::Placed> StbFont::layout(const std::string& text, const Metrics& m, int& left,
                                             int& right) const {
    // Each glyph advances by its whole-pixel width; kerning moves the pen by fractions, and a
    // glyph stands at the pen's whole pixel. The line spans from the leftmost ink (or 0) to the
    // furthest of each glyph's advance and ink.
    std::vector<Placed> placed;
    float pen = 0.f;
    int previous = 0;
    left = 0;
    right = 0;
    for (const std::uint32_t cp : decode(text)) {
        Placed g;
        g.index = stbtt_FindGlyphIndex(&m_info->font, static_cast<int>(cp));
        // Glyph 0 stands for a missing character, so there is no kerning at the line's start or
        // after such a glyph.
        if (previous) pen += kerning(previous, g.index, m.scale);
        previous = g.index;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&m_info->font, g.index, &advance, &bearing);
        const int width = static_cast<int>(std::lround(advance * m.scale));
        g.x = static_cast<int>(std::floor(pen));
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&m_info->font, g.index, m.scale, m.scale, &x0, &y0, &x1, &y1);
        left = std::min(left, g.x + x0);
        right = std::max(right, g.x + std::max(width, x1));
        placed.push_back(g);
        pen += static_cast<float>(width);
    }
    return placed;
}

void StbFont::measure(const std::string& text, int pixelSize, int& width, int& height) const {
    width = height = 0;
    if (!m_valid || pixelSize <= 0 || text.empty()) return;
    const Metrics m = metrics(pixelSize);
    int left = 0, right = 0;
    layout(text, m, left, right);
    width = right - left;
    height = m.ascent + m.descent;
}

bool StbFont::render(const std::string& text, int pixelSize, std::vector<std::uint8_t>& coverage, int& width,
                     int& height) const {
    // Also rejects an invalid font or size, which come back as 0 x 0; coverage is then left
    // untouched.
    measure(text, pixelSize, width, height);
    if (width <= 0 || height <= 0) return false;
    coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const Metrics m = metrics(pixelSize);
    int left = 0, right = 0;
    const std::vector<Placed> placed = layout(text, m, left, right);
    std::vector<std::uint8_t> glyph;
    for (const Placed& g : placed) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&m_info->font, g.index, m.scale, m.scale, &x0, &y0, &x1, &y1);
        const int gw = x1 - x0;
        const int gh = y1 - y0;
        // A space has an empty box: it has moved the pen in layout() but has nothing to draw.
        if (gw <= 0 || gh <= 0) continue;
        glyph.assign(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh), 0);
        stbtt_MakeGlyphBitmap(&m_info->font, glyph.data(), gw, gh, gw, m.scale, m.scale, g.index);
        // glyphs may overlap their neighbours: coverage adds up, saturating
        for (int gy = 0; gy < gh; ++gy) {
            // y0 counts from the baseline, negative upwards: with ascent 11 and y0 = -8 the glyph
            // starts in row 3.
            const int py = m.ascent + y0 + gy;
            if (py < 0 || py >= height) continue;
            for (int gx = 0; gx < gw; ++gx) {
                const int px = g.x - left + x0 + gx;
                if (px < 0 || px >= width) continue;
                std::uint8_t& dst = coverage[static_cast<std::size_t>(py) * width + px];
                dst = static_cast<std::uint8_t>(std::min(255, dst + glyph[gy * gw + gx]));
            }
        }
    }
    return true;
}

}  // namespace engine
