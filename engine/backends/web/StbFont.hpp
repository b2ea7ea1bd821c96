#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// One TrueType font file read with stb_truetype, measured and drawn the way the desktop's
/// font library lays out one line: a pixel size is the font's em in pixels, advances are
/// whole pixels and kerning moves the pen by fractions, the line is as tall as the font's
/// rounded ascent-to-descent span. The desktop hints glyphs, which widens some advances at a
/// few large sizes (80 pixels and more): there the widths may differ by more than a pixel. Text is UTF-8;
/// each ill-formed part of it (overlong, surrogate, above U+10FFFF, cut short, stray) gives one
/// U+FFFD, as browsers decode it. Non-copyable.
class StbFont {
public:
    /// Reads the file; isValid() is false when it cannot be read or is not a font.
    explicit StbFont(const std::string& fullPath);
    ~StbFont();
    StbFont(const StbFont&) = delete;
    StbFont& operator=(const StbFont&) = delete;

    bool isValid() const { return m_valid; }
    /// Width and height in pixels of one line at `pixelSize` (0 x 0 for an empty text).
    void measure(const std::string& text, int pixelSize, int& width, int& height) const;
    /// The line drawn as coverage, one byte a pixel, rows top-down, `width` x `height` as
    /// measure() gives them. False when there is nothing to draw.
    bool render(const std::string& text, int pixelSize, std::vector<std::uint8_t>& coverage, int& width,
                int& height) const;

private:
    struct Metrics {
        float scale = 0.f;
        int ascent = 0;
        int descent = 0;
    };
    struct Placed {
        int index = 0;  // glyph
        int x = 0;      // whole pixel of the pen
    };
    Metrics metrics(int pixelSize) const;
    float kerning(int leftGlyph, int rightGlyph, float scale) const;
    std::vector<Placed> layout(const std::string& text, const Metrics& m, int& left, int& right) const;
    static std::vector<std::uint32_t> decode(const std::string& text);

    std::vector<unsigned char> m_data;
    struct Info;
    std::unique_ptr<Info> m_info;
    bool m_valid = false;
};

}  // namespace engine
