// The browser's labels are measured with stb_truetype; the desktop measures them with SDL_ttf.
// Same font file, same texts: the sizes the game uses agree within a pixel.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/backends/web/StbFont.hpp"

#ifndef BW_ASSET_DIR
#define BW_ASSET_DIR "assets"
#endif

// The desktop's library hints glyphs, which widens an advance by a pixel at a few sizes (27 and
// 45 among these, three pixels for "PAUSED" at 27): at the game's own label sizes every line
// agrees within a pixel.
void compareSizes(const std::vector<int>& sizes, int tolerance, double exactShare) {
    const std::string path = std::string(BW_ASSET_DIR) + "/arial.ttf";
    engine::StbFont font(path);
    ASSERT_TRUE(font.isValid()) << path;
    ASSERT_EQ(TTF_Init(), 0);
    const char* texts[] = {"0",           "11",           "LEVEL 12", "PAUSED", "SCORE: 1234",
                           "Tap to play", "Target : 250", "AV To Wa", "0/50",   "Hello, World!",
                           "WWWWW",       "iiiii",        "é ü ✓"};
    int exact = 0;
    int cases = 0;
    for (const int size : sizes) {
        TTF_Font* desktop = TTF_OpenFont(path.c_str(), size);
        ASSERT_NE(desktop, nullptr);
        for (const char* text : texts) {
            int w = 0, h = 0, sw = 0, sh = 0;
            ASSERT_EQ(TTF_SizeUTF8(desktop, text, &w, &h), 0);
            font.measure(text, size, sw, sh);
            EXPECT_LE(std::abs(w - sw), tolerance) << size << " \"" << text << "\"";
            EXPECT_LE(std::abs(h - sh), tolerance) << size << " \"" << text << "\"";
            exact += (w == sw && h == sh) ? 1 : 0;
            ++cases;
        }
        TTF_CloseFont(desktop);
    }
    TTF_Quit();
    // nearly all are the very same size: the layout rule is the desktop's, not an estimate
    EXPECT_GE(exact, cases * exactShare) << exact << " of " << cases;
}

TEST(StbFont, TheGameLabelSizesMatchTheDesktopFontLibraryWithinAPixel) {
    compareSizes({30, 32, 40, 44, 50}, 1, 0.95);
}

TEST(StbFont, AnySizeMatchesTheDesktopFontLibraryWithinThreePixels) {
    std::vector<int> sizes;
    for (int size = 10; size <= 60; ++size) sizes.push_back(size);
    compareSizes(sizes, 3, 0.9);
}

TEST(StbFont, RenderedCoverageHasTheMeasuredSize) {
    engine::StbFont font(std::string(BW_ASSET_DIR) + "/arial.ttf");
    ASSERT_TRUE(font.isValid());
    std::vector<std::uint8_t> coverage;
    int w = 0, h = 0, mw = 0, mh = 0;
    ASSERT_TRUE(font.render("Wave 7", 30, coverage, w, h));
    font.measure("Wave 7", 30, mw, mh);
    EXPECT_EQ(w, mw);
    EXPECT_EQ(h, mh);
    EXPECT_EQ(coverage.size(), static_cast<std::size_t>(w) * h);
    int inked = 0;
    for (const std::uint8_t c : coverage) inked += c > 128 ? 1 : 0;
    EXPECT_GT(inked, w * h / 20) << "the glyphs are drawn";
    EXPECT_FALSE(font.render("", 30, coverage, w, h));
    engine::StbFont missing("/nonexistent/font.ttf");
    EXPECT_FALSE(missing.isValid());
}

// Text that is not UTF-8 is laid out as the standard's decoding gives it: one U+FFFD for each
// ill-formed part (a lead byte with the continuation bytes that may follow it, or a stray
// byte), the bytes after it decoded afresh. Each case is measured against the same line written
// with the replacement characters in place.
struct Malformed {
    const char* what;
    std::string bytes;
    std::string decoded;  // well-formed, R standing for U+FFFD
};

std::string withReplacements(const std::string& decoded) {
    std::string out;
    for (const char c : decoded) out += c == 'R' ? std::string("\xEF\xBF\xBD") : std::string(1, c);
    return out;
}

TEST(StbFont, IllFormedUtf8GivesOneReplacementPerIllFormedPart) {
    engine::StbFont font(std::string(BW_ASSET_DIR) + "/arial.ttf");
    ASSERT_TRUE(font.isValid());
    const Malformed cases[] = {
        {"overlong two-byte NUL", "x\xC0\x80y", "xRRy"},
        {"overlong two-byte DEL", "x\xC1\xBFy", "xRRy"},
        {"overlong three-byte slash", "x\xE0\x80\xAFy", "xRRRy"},
        {"overlong four-byte slash", "x\xF0\x80\x80\xAFy", "xRRRRy"},
        {"high surrogate", "x\xED\xA0\x80y", "xRRRy"},
        {"low surrogate", "x\xED\xBF\xBFy", "xRRRy"},
        {"above U+10FFFF", "x\xF4\x90\x80\x80y", "xRRRRy"},
        {"lead byte F5", "x\xF5\x80\x80\x80y", "xRRRRy"},
        {"lead byte F7", "x\xF7\xBF\xBF\xBFy", "xRRRRy"},
        {"five-byte form", "x\xF8\x88\x80\x80\x80y", "xRRRRRy"},
        {"bytes FE and FF", "x\xFE\xFFy", "xRRy"},
        {"stray continuation bytes", "x\x80\xBFy", "xRRy"},
        {"three-byte form cut short", "x\xE2\x82y", "xRy"},
        {"four-byte form cut short", "x\xF0\x9F\x98y", "xRy"},
        {"two-byte form cut short at the end", "xb\xC3", "xbR"},
        {"four-byte form cut short at the end", "xb\xF0\x9F", "xbR"},
        {"lead byte after a lead byte", "x\xE2\xC3\xA9y", "xR\xC3\xA9y"},
    };
    for (const Malformed& c : cases) {
        int w = 0, h = 0, ew = 0, eh = 0;
        font.measure(c.bytes, 30, w, h);
        font.measure(withReplacements(c.decoded), 30, ew, eh);
        EXPECT_EQ(w, ew) << c.what;
        EXPECT_EQ(h, eh) << c.what;
    }
    // one replacement and two are told apart, so the counts above are seen
    int one = 0, two = 0, h = 0;
    font.measure(withReplacements("xRy"), 30, one, h);
    font.measure(withReplacements("xRRy"), 30, two, h);
    EXPECT_LT(one, two);
}
