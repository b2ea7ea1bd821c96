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
