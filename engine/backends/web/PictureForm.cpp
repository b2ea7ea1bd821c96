#include "engine/backends/web/PictureForm.hpp"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

// the 4x4 Bayer matrix: thresholds (k + 0.5) / 16, spread so that neighbours differ most
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// one channel 0-255 to a level 0..top (GL widens a level back as level * 255 / top)
std::uint16_t level(std::uint8_t value, int top, int threshold16) {
    // floor(value * top / 255 + (threshold + 0.5) / 16), in integers: exact levels stay put
    const int scaled = value * top * 32 + (threshold16 * 2 + 1) * 255;
    return static_cast<std::uint16_t>(std::min(top, scaled / (255 * 32)));
}

}  // namespace

std::size_t PictureForm::bytes(int width, int height) const {
    const std::size_t pixels =
        static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height));
    switch (kind) {
        case Kind::Flat:
            return 0;
        case Kind::Opaque565:
            return pixels * 2;
        case Kind::Rgba:
            break;
    }
    return pixels * 4;
}

PictureForm choosePictureForm(const std::uint8_t* rgba, int width, int height) {
    PictureForm form;
    if (!rgba || width <= 0 || height <= 0) return form;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    bool flat = true;
    bool opaque = true;
    for (std::size_t i = 0; i < pixels && (flat || opaque); ++i) {
        const std::uint8_t* p = rgba + i * 4;
        if (flat && std::memcmp(p, rgba, 4) != 0) flat = false;
        if (p[3] != 255) opaque = false;
    }
    if (flat) {
        form.kind = PictureForm::Kind::Flat;
        form.color = Color4(rgba[0], rgba[1], rgba[2], rgba[3]);
    } else if (opaque) {
        form.kind = PictureForm::Kind::Opaque565;
    }
    return form;
}

std::vector<std::uint16_t> packRgb565(const std::uint8_t* rgba, int width, int height) {
    std::vector<std::uint16_t> out;
    if (!rgba || width <= 0 || height <= 0) return out;
    // every channel value at every threshold, worked out at the first call (not shipped in the
    // binary): a full-screen picture is most of a million pixels, packed within a frame
    static const std::vector<std::uint16_t> levels = [] {
        std::vector<std::uint16_t> table(3 * 16 * 256);
        for (int t = 0; t < 16; ++t) {
            for (int v = 0; v < 256; ++v) {
                const auto value = static_cast<std::uint8_t>(v);
                table[(0 * 16 + t) * 256 + v] = static_cast<std::uint16_t>(level(value, 31, t) << 11);
                table[(1 * 16 + t) * 256 + v] = static_cast<std::uint16_t>(level(value, 63, t) << 5);
                table[(2 * 16 + t) * 256 + v] = level(value, 31, t);
            }
        }
        return table;
    }();
    const std::uint16_t* red = levels.data();
    const std::uint16_t* green = red + 16 * 256;
    const std::uint16_t* blue = green + 16 * 256;
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::uint16_t* texel = out.data();
    const std::uint8_t* p = rgba;
    for (int y = 0; y < height; ++y) {
        const int* row = kBayer[y & 3];
        for (int x = 0; x < width; ++x, p += 4) {
            const int t = row[x & 3];
            *texel++ = static_cast<std::uint16_t>(red[t * 256 + p[0]] | green[t * 256 + p[1]] |
                                                  blue[t * 256 + p[2]]);
        }
    }
    return out;
}

}  // namespace engine
