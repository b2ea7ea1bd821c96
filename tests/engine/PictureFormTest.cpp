// How the browser keeps a picture on the GPU: one colour as a coloured quad, opaque pictures in
// 16-bit colour, the rest as they are; and the game's own opaque pictures in 16-bit colour
// against their 8-bit originals.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/backends/web/PictureForm.hpp"

#ifndef BW_ASSET_DIR
#define BW_ASSET_DIR "assets"
#endif

namespace {

using engine::PictureForm;
using Pixels = std::vector<std::uint8_t>;

Pixels filled(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Pixels p(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < p.size(); i += 4) {
        p[i] = r;
        p[i + 1] = g;
        p[i + 2] = b;
        p[i + 3] = a;
    }
    return p;
}

// a 565 texel widened back to 8 bits a channel, as GL samples it (level / top of the range)
void widen(std::uint16_t t, double out[3]) {
    out[0] = (t >> 11 & 31) * 255.0 / 31.0;
    out[1] = (t >> 5 & 63) * 255.0 / 63.0;
    out[2] = (t & 31) * 255.0 / 31.0;
}

struct FormCase {
    const char* what;
    Pixels pixels;
    int w, h;
    PictureForm::Kind kind;
    std::size_t bytes;
};

TEST(PictureForm, ChosenFromEveryPixel) {
    Pixels lastDiffers = filled(8, 8, 10, 20, 30, 255);
    lastDiffers[lastDiffers.size() - 2] = 31;  // the very last pixel's blue
    Pixels oneSeeThrough = filled(8, 8, 10, 20, 30, 255);
    oneSeeThrough[oneSeeThrough.size() - 1] = 254;
    Pixels seeThroughFirst = filled(8, 8, 10, 20, 30, 255);
    seeThroughFirst[3] = 0;
    seeThroughFirst[4] = 99;  // and not flat either
    const FormCase cases[] = {
        {"a shade of one colour (a darkening overlay)", filled(16, 12, 0, 0, 0, 150), 16, 12,
         PictureForm::Kind::Flat, 0},
        {"fully transparent", filled(4, 4, 0, 0, 0, 0), 4, 4, PictureForm::Kind::Flat, 0},
        {"one pixel", filled(1, 1, 9, 8, 7, 255), 1, 1, PictureForm::Kind::Flat, 0},
        {"opaque, one pixel differs at the very end", lastDiffers, 8, 8, PictureForm::Kind::Opaque565,
         8 * 8 * 2},
        {"opaque but for the last pixel's alpha", oneSeeThrough, 8, 8, PictureForm::Kind::Rgba, 8 * 8 * 4},
        {"see-through at the first pixel", seeThroughFirst, 8, 8, PictureForm::Kind::Rgba, 8 * 8 * 4},
        {"no pixels", Pixels{}, 0, 0, PictureForm::Kind::Rgba, 0},
    };
    for (const FormCase& c : cases) {
        const PictureForm form =
            engine::choosePictureForm(c.pixels.empty() ? nullptr : c.pixels.data(), c.w, c.h);
        EXPECT_EQ(form.kind, c.kind) << c.what;
        EXPECT_EQ(form.bytes(c.w, c.h), c.bytes) << c.what;
    }
    const PictureForm shade = engine::choosePictureForm(filled(3, 2, 0, 0, 0, 150).data(), 3, 2);
    EXPECT_EQ(shade.color.a, 150) << "a flat picture keeps its alpha for the quad";
}

TEST(PictureForm, Rgb565KeepsPrimariesAndEnds) {
    struct Primary {
        std::uint8_t r, g, b;
        std::uint16_t texel;
    };
    const Primary primaries[] = {{0, 0, 0, 0x0000},
                                 {255, 255, 255, 0xFFFF},
                                 {255, 0, 0, 0xF800},
                                 {0, 255, 0, 0x07E0},
                                 {0, 0, 255, 0x001F}};
    for (const Primary& p : primaries) {
        const std::vector<std::uint16_t> texels =
            engine::packRgb565(filled(4, 4, p.r, p.g, p.b, 255).data(), 4, 4);
        for (const std::uint16_t t : texels)
            EXPECT_EQ(t, p.texel) << int(p.r) << "," << int(p.g) << "," << int(p.b);
    }
}

// Every level of a channel, as a flat 4x4 block: the dithered block averages back to the 8-bit
// value within half a 5-bit step (plain rounding would be off by up to a whole half step on
// every pixel alike, which is what a band is).
TEST(PictureForm, DitheredBlocksKeepTheMeanColour) {
    double worst = 0.0;
    for (int v = 0; v <= 255; ++v) {
        const auto c = static_cast<std::uint8_t>(v);
        const std::vector<std::uint16_t> texels = engine::packRgb565(filled(4, 4, c, c, c, 255).data(), 4, 4);
        double mean[3] = {0, 0, 0};
        for (const std::uint16_t t : texels) {
            double w[3];
            widen(t, w);
            for (int k = 0; k < 3; ++k) mean[k] += w[k] / 16.0;
        }
        for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(mean[k] - v));
    }
    EXPECT_LE(worst, 255.0 / 31.0 / 2.0 / 2.0) << "a 4x4 block's mean strays by " << worst;
}

// A smooth ramp across a wide picture (a sky): no stretch of it stays off the 8-bit colour by
// more than a level or two once the eye averages a few pixels, so no band shows.
TEST(PictureForm, SmoothRampHasNoBands) {
    const int w = 1024, h = 8;
    Pixels ramp(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &ramp[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = p[1] = p[2] = static_cast<std::uint8_t>(x * 255 / (w - 1));
            p[3] = 255;
        }
    }
    const std::vector<std::uint16_t> texels = engine::packRgb565(ramp.data(), w, h);
    double worst = 0.0;
    for (int x0 = 0; x0 + 8 <= w; x0 += 4) {
        double sum = 0.0, want = 0.0;
        for (int y = 0; y < h; ++y) {
            for (int x = x0; x < x0 + 8; ++x) {
                double c[3];
                widen(texels[static_cast<std::size_t>(y) * w + x], c);
                sum += c[0];
                want += ramp[(static_cast<std::size_t>(y) * w + x) * 4];
            }
        }
        worst = std::max(worst, std::abs(sum - want) / (8.0 * h));
    }
    EXPECT_LE(worst, 1.5) << "an 8x8 stretch of the ramp is off by " << worst << " levels";
}

// The game's opaque pictures (the PNGs without an alpha channel) in 16-bit colour against their
// 8-bit originals: every pixel within a 5-bit step, 1.5 levels off on average, and any 4x4
// block within three levels of the original's mean (of 255): the same picture to the eye.
TEST(PictureForm, TheGamesOpaquePicturesLookTheSameIn16Bits) {
    std::vector<std::string> files;
    if (DIR* dir = opendir(BW_ASSET_DIR)) {
        while (const dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) files.push_back(name);
        }
        closedir(dir);
    }
    std::sort(files.begin(), files.end());
    int opaque = 0;
    for (const std::string& name : files) {
        const std::string path = std::string(BW_ASSET_DIR) + "/" + name;
        int w = 0, h = 0, channels = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
        ASSERT_NE(pixels, nullptr) << name;
        const PictureForm form = engine::choosePictureForm(pixels, w, h);
        if (channels == 3) {
            EXPECT_EQ(form.kind, PictureForm::Kind::Opaque565) << name << ": no alpha, so opaque";
        }
        if (form.kind == PictureForm::Kind::Opaque565) {
            ++opaque;
            const std::vector<std::uint16_t> texels = engine::packRgb565(pixels, w, h);
            double total = 0.0, worstPixel = 0.0, worstBlock = 0.0;
            for (int by = 0; by + 4 <= h; by += 4) {
                for (int bx = 0; bx + 4 <= w; bx += 4) {
                    double got[3] = {0, 0, 0}, want[3] = {0, 0, 0};
                    for (int y = by; y < by + 4; ++y) {
                        for (int x = bx; x < bx + 4; ++x) {
                            const std::size_t i = static_cast<std::size_t>(y) * w + x;
                            double c[3];
                            widen(texels[i], c);
                            for (int k = 0; k < 3; ++k) {
                                const double d = std::abs(c[k] - pixels[i * 4 + k]);
                                total += d;
                                worstPixel = std::max(worstPixel, d);
                                got[k] += c[k] / 16.0;
                                want[k] += pixels[i * 4 + k] / 16.0;
                            }
                        }
                    }
                    for (int k = 0; k < 3; ++k) worstBlock = std::max(worstBlock, std::abs(got[k] - want[k]));
                }
            }
            const double mean = total / (static_cast<double>(w / 4 * 4) * (h / 4 * 4) * 3);
            EXPECT_LE(worstPixel, 255.0 / 31.0 + 0.01) << name;
            EXPECT_LE(mean, 2.5) << name;
            EXPECT_LE(worstBlock, 3.0) << name;
            std::printf("%s: mean %.2f, pixel at most %.1f, 4x4 block at most %.2f levels off\n",
                        name.c_str(), mean, worstPixel, worstBlock);
        }
        stbi_image_free(pixels);
    }
    EXPECT_GT(opaque, 0) << "no opaque picture in " << BW_ASSET_DIR;
}

}  // namespace
