/*
 * Paints the landscape pictures: lake scenes, the wave strip, level map pages and their plants,
 * and the menu, completion, loading and splash screens. Small helpers draw one object at a given
 * foot or centre point straight onto the cairo context, so whatever is painted later covers what
 * came before, and the scenes work from the far background to the front. Colours come from two
 * palette tables, and the map's path, pads and free spaces all derive from one table of button
 * positions. Where chance is used, an Rng seeded with the picture's name supplies it, so adding,
 * removing or moving a draw from it alters everything drawn afterwards in that picture.
 */
#include "tools/assetgen/Scenery.hpp"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/Creatures.hpp"
#include "tools/assetgen/Interface.hpp"
#include "tools/assetgen/Rng.hpp"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Cairo's y axis points down, so a negative angle here points upwards: -90 degrees is straight up.
double rad(double deg) {
    return deg * kPi / 180;
}

// One scene's palette. The sky and water pairs are gradient ends, and pictureWave borrows waterTop
// and foam so that the strip matches the lake it lies on.
struct Look {
    Rgb skyTop, skyBottom, hillFar, hillNear, waterTop, waterBottom, sand, weed, foam;
};

// One row per scenery: 1 day lake, 2 sunset, 3 night, 4 tropical, 5 winter.
const Look kLooks[5] = {
    {hex(0x4fc3f7), hex(0xd6f4ff), hex(0x8fd694), hex(0x5bb55f), hex(0x44b4f0), hex(0x0b4a85), hex(0xf2d49b),
     hex(0x3fa34d), hex(0xe6f7ff)},
    {hex(0x5b3f99), hex(0xffb36b), hex(0x9a5a8f), hex(0x6d3b73), hex(0xf09a7a), hex(0x2e2364), hex(0xd8a77c),
     hex(0x5f8f4a), hex(0xffe2cc)},
    {hex(0x081a36), hex(0x2c4f82), hex(0x23365c), hex(0x17253f), hex(0x2a6d9a), hex(0x041a30), hex(0x6f7fa0),
     hex(0x2f6b5f), hex(0xcfe3ff)},
    {hex(0x1fb9f2), hex(0xc8f6ff), hex(0x49c98b), hex(0x2fa66f), hex(0x2fe0cf), hex(0x06628f), hex(0xfff1c9),
     hex(0x27a86a), hex(0xf0fffc)},
    {hex(0x8fb7d6), hex(0xeef6fb), hex(0xdfe9f2), hex(0xbfd2e2), hex(0x7cc2df), hex(0x163f5f), hex(0xb8c4cf),
     hex(0x4f8a86), hex(0xffffff)},
};

// kSurfaceDesignY counts upwards from the bottom of a 768-high design, while canvas rows count
// down from the top. A canvas 768 high gives 768 - kSurfaceDesignY, and one twice as high gives
// twice that row.
double surfaceRow(double height) {
    return height - kSurfaceDesignY * height / 768.0;
}

// Five overlapping ellipses around (x, y); with s = 46 the cloud reaches 1.35 × 46, about 62
// units, to either side.
void cloud(cairo_t* cr, double x, double y, double s, const Rgb& c) {
    const double blobs[5][3] = {
        {-0.9, 0.15, 0.45}, {-0.35, -0.2, 0.6}, {0.3, -0.3, 0.7}, {0.9, 0.1, 0.45}, {0.0, 0.2, 0.55}};
    for (const auto& b : blobs) ellipsePath(cr, x + b[0] * s, y + b[1] * s, b[2] * s, b[2] * s * 0.85);
    fillOutline(cr, c, s * 0.06, c.darker(0.12).withAlpha(0.6));
    // The first pass outlines every blob, including the edges inside the cloud. Filling the same
    // blobs again slightly smaller hides those inner edges and leaves just the outer rim.
    for (const auto& b : blobs) ellipsePath(cr, x + b[0] * s, y + b[1] * s, b[2] * s * 0.97, b[2] * s * 0.82);
    fillPath(cr, c);
    ellipsePath(cr, x - 0.2 * s, y - 0.35 * s, 0.5 * s, 0.2 * s);
    fillPath(cr, hex(0xffffff, 0.5));
}

// The ridge stays between 0.1 amp below base and 1.3 amp above it: with amp 46 that is from about
// 5 rows under to 60 rows over. The second, shorter sine keeps the crests from repeating evenly.
void hills(cairo_t* cr, double w, double base, double amp, double period, double phase, const Rgb& c) {
    cairo_new_path(cr);
    // The shape runs 60 below base so that no gap opens under a low ridge. Callers clip to the
    // sky, which hides this skirt.
    cairo_move_to(cr, 0, base + 60);
    // Going one step past w covers the right edge even when the width is not a multiple of 8.
    for (double x = 0; x <= w + 8; x += 8) {
        const double y = base - amp * (0.6 + 0.4 * std::sin(x / period + phase)) -
                         amp * 0.3 * std::sin(x / (period * 0.37) + phase * 2);
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, w, base + 60);
    cairo_close_path(cr);
    fillOutline(cr, c, 2.5, c.darker(0.2));
}

// (x, base) is the foot of the trunk, and the crown tops out at 1.06 s above it, so s is close to
// the tree's full height.
void roundTree(cairo_t* cr, double x, double base, double s, const Rgb& leaf) {
    cairo_rectangle(cr, x - s * 0.08, base - s * 0.5, s * 0.16, s * 0.5);
    flat(cr, hex(0x8d5a3b), 1.5);
    ellipsePath(cr, x, base - s * 0.7, s * 0.38, s * 0.36);
    flat(cr, leaf, 2);
    ellipsePath(cr, x - s * 0.1, base - s * 0.82, s * 0.16, s * 0.1);
    fillPath(cr, hex(0xffffff, 0.25));
}

void pine(cairo_t* cr, double x, double base, double s, const Rgb& leaf, bool snow) {
    cairo_rectangle(cr, x - s * 0.06, base - s * 0.25, s * 0.12, s * 0.25);
    flat(cr, hex(0x6d4c41), 1.5);
    // Tiers are painted from the bottom up, each narrower and overlapping the one below: the first
    // spans 0.2 s to 0.65 s above base, the second 0.48 s to 0.93 s, the third 0.76 s to 1.21 s.
    for (int i = 0; i < 3; ++i) {
        const double top = base - s * (0.45 + i * 0.28) - s * 0.2, bottom = base - s * (0.2 + i * 0.28);
        const double half = s * (0.4 - i * 0.09);
        polygonPath(cr, {{x, top}, {x + half, bottom}, {x - half, bottom}});
        flat(cr, leaf, 2);
        if (snow) {
            // The outer corners lie 45% of the way down the tier at 45% of its half width, which
            // puts them exactly on its sloping sides. The middle point at 35% notches the lower
            // edge of the snow.
            polygonPath(cr, {{x, top},
                             {x + half * 0.45, top + (bottom - top) * 0.45},
                             {x, top + (bottom - top) * 0.35},
                             {x - half * 0.45, top + (bottom - top) * 0.45}});
            fillPath(cr, hex(0xffffff, 0.95));
        }
    }
}

void palm(cairo_t* cr, double x, double base, double s, bool lean) {
    // (tx, ty) is the crown, where trunk, fronds and nuts meet; leaning moves it a quarter of s to
    // the right while the foot stays put.
    const double tx = x + (lean ? s * 0.25 : 0), ty = base - s;
    cairo_move_to(cr, x, base);
    cairo_curve_to(cr, x + s * 0.05, base - s * 0.5, tx - s * 0.05, ty + s * 0.3, tx, ty);
    // The trunk curve is stroked twice, dark and wide and then lighter and narrower, which leaves
    // a dark edge of 0.02 s on both sides. The two curves must stay identical.
    strokePath(cr, hex(0x6d4c2f), s * 0.11);
    cairo_move_to(cr, x, base);
    cairo_curve_to(cr, x + s * 0.05, base - s * 0.5, tx - s * 0.05, ty + s * 0.3, tx, ty);
    strokePath(cr, hex(0xb07d4f), s * 0.07);
    const Rgb leaf = hex(0x2fb35a);
    for (int i = 0; i < 6; ++i) {
        // The six fronds fan out from -170 to 20 degrees in steps of 38. Adding 0.18 s to the
        // tip's y makes them droop: the first ends about 0.13 s below the crown, while the one at
        // -94 degrees still ends about 0.12 s above it.
        const double a = rad(-170 + i * 38);
        const double ex = tx + std::cos(a) * s * 0.55, ey = ty + std::sin(a) * s * 0.3 + s * 0.18;
        cairo_move_to(cr, tx, ty);
        cairo_curve_to(cr, tx + std::cos(a) * s * 0.3, ty - s * 0.16, ex - std::cos(a) * s * 0.05,
                       ey - s * 0.1, ex, ey);
        cairo_curve_to(cr, tx + std::cos(a) * s * 0.3, ty - s * 0.02, tx, ty + s * 0.04, tx, ty);
        flat(cr, leaf, 2);
    }
    for (int i = 0; i < 3; ++i) {
        ellipsePath(cr, tx - s * 0.05 + i * s * 0.06, ty + s * 0.05, s * 0.05, s * 0.05);
        flat(cr, hex(0x8d5a2b), 1.2);
    }
}

// The back range is lighter and 90 to 150 high; the front one is darker, 30 lower and starts 70
// further right, so both stay visible.
void mountains(cairo_t* cr, double w, double base, Rng& rng) {
    for (int layer = 0; layer < 2; ++layer) {
        double x = -40 + layer * 70;
        while (x < w + 40) {
            const double half = rng.range(90, 150), height = rng.range(90, 150) - layer * 30;
            const Rgb rock = layer == 0 ? hex(0x9fb3c8) : hex(0x7f97b0);
            polygonPath(cr, {{x - half, base}, {x, base - height}, {x + half, base}});
            flat(cr, rock, 2.5);
            // At 65% of the height a peak is 35% of its base width, so the cap's outer corners sit
            // on the slopes. The points between them make the ragged lower edge.
            polygonPath(cr, {{x - half * 0.35, base - height * 0.65},
                             {x, base - height},
                             {x + half * 0.35, base - height * 0.65},
                             {x + half * 0.12, base - height * 0.58},
                             {x - half * 0.05, base - height * 0.68},
                             {x - half * 0.2, base - height * 0.6}});
            fillPath(cr, hex(0xffffff));
            // The step is at most 1.5 times this half width, and the next peak is at least 90 wide
            // to its left, so neighbouring bases meet: after a half of 150 the step is at most
            // 225, less than 150 + 90.
            x += half * rng.range(1.1, 1.5);
        }
    }
}

// Takes one random number. The sway pushes the blade one way low down and the other way higher up,
// giving an S bend whose tip ends 0.6 of the sway from the root's middle.
void weed(cairo_t* cr, double x, double base, double height, const Rgb& c, Rng& rng) {
    const double sway = rng.range(-14, 14);
    cairo_move_to(cr, x - 5, base);
    cairo_curve_to(cr, x - 10 + sway, base - height * 0.35, x + 10 - sway, base - height * 0.7,
                   x + sway * 0.6, base - height);
    cairo_curve_to(cr, x + 14 - sway, base - height * 0.7, x - 2 + sway, base - height * 0.35, x + 5, base);
    cairo_close_path(cr);
    flat(cr, c, 2);
}

// x is the middle and s the half width; the underside is flat at base, so callers set base inside
// the sand.
void rock(cairo_t* cr, double x, double base, double s, const Rgb& c) {
    cairo_move_to(cr, x - s, base);
    cairo_curve_to(cr, x - s, base - s * 0.8, x - s * 0.3, base - s * 0.9, x + s * 0.2, base - s * 0.75);
    cairo_curve_to(cr, x + s * 0.8, base - s * 0.6, x + s, base - s * 0.3, x + s, base);
    cairo_close_path(cr);
    flat(cr, c, 2);
    ellipsePath(cr, x - s * 0.3, base - s * 0.55, s * 0.25, s * 0.1);
    fillPath(cr, hex(0xffffff, 0.25));
}

void coral(cairo_t* cr, double x, double base, double s, const Rgb& c) {
    // A dark stroke 3 wider goes under the coloured one, leaving an edge of 1.5 on both sides.
    // Branches are finished one at a time, so the edge of a later one shows where it leaves the
    // stem.
    auto branch = [&](double x0, double y0, double x1, double y1, double wdt) {
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        strokePath(cr, c.darker(0.4), wdt + 3);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        strokePath(cr, c, wdt);
    };
    branch(x, base, x, base - s, s * 0.16);
    branch(x, base - s * 0.4, x - s * 0.4, base - s * 0.8, s * 0.13);
    branch(x, base - s * 0.55, x + s * 0.45, base - s * 0.95, s * 0.13);
    branch(x - s * 0.25, base - s * 0.6, x - s * 0.5, base - s * 0.55, s * 0.1);
}

void starfish(cairo_t* cr, double x, double y, double s) {
    starPath(cr, x, y, s, s * 0.45, 5, 12);
    flat(cr, hex(0xff8a5b), 2);
    for (int i = 0; i < 5; ++i) {
        const double a = rad(-78 + i * 72 + 12);
        ellipsePath(cr, x + std::cos(a) * s * 0.5, y + std::sin(a) * s * 0.5, 1.5, 1.5);
        fillPath(cr, hex(0xffe0cc));
    }
}

// Six slanting beams start a sixth of the width apart, 50 wide at the top and 110 at the bottom.
// They fade to nothing at the bottom row, so they have no visible end.
void lightRays(cairo_t* cr, double w, double top, double bottom, double alpha) {
    for (int i = 0; i < 6; ++i) {
        const double x = 80 + i * w / 6;
        cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, bottom);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
        cairo_set_source(cr, p);
        polygonPath(cr, {{x, top}, {x + 50, top}, {x + 150, bottom}, {x + 40, bottom}});
        cairo_fill(cr);
        // The context keeps its own reference to its source, so this releases just the one held
        // here; without it every beam would leak a pattern.
        cairo_pattern_destroy(p);
    }
}

// Paints the bottom 80 rows or so. Colours come from look alone; setting shifts the sand's wave
// and, at 4, adds coral and starfish, so the two need not belong to the same scene.
void seabed(cairo_t* cr, double w, double h, const Look& look, int setting, Rng& rng) {
    const double base = h - 64;
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    for (double x = 0; x <= w + 8; x += 8) {
        // The two sines add up to at most 16, so the sand's edge lies between base - 16 and base +
        // 16. The gradient below starts at the upper limit.
        cairo_line_to(cr, x, base + 10 * std::sin(x / 90.0 + setting) + 6 * std::sin(x / 31.0));
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    flatGradient(cr, look.sand, look.sand.darker(0.2), base - 16, h, 3, look.sand.darker(0.35));
    for (int i = 0; i < 40; ++i) {
        const double x = rng.range(0, w), y = rng.range(base + 18, h - 4), r = rng.range(1.5, 4);
        ellipsePath(cr, x, y, r, r * 0.7);
        fillPath(cr, look.sand.darker(0.25).withAlpha(0.6));
    }
    // The stones and the plants after them stand at base + 16 or lower, the deepest the sand's
    // edge can dip, so none floats above a hollow.
    for (int i = 0; i < 7; ++i)
        rock(cr, rng.range(20, w - 20), base + rng.range(16, 30), rng.range(12, 24),
             look.sand.darker(0.35).mix(hex(0x7a8a99), 0.5));
    for (int i = 0; i < 16; ++i) {
        const double x = rng.range(0, w);
        const Rgb c = look.weed.mix(hex(0x1f7a4d), rng.range(0, 0.4));
        weed(cr, x, base + 16, rng.range(40, 90), c, rng);
    }
    // These come last, both to stand in front of the weed and so that the draws before them are
    // the same with or without coral.
    if (setting == 4) {
        const Rgb corals[3] = {hex(0xff6f91), hex(0xffa45b), hex(0xb967ff)};
        for (int i = 0; i < 7; ++i)
            coral(cr, rng.range(30, w - 30), base + 22, rng.range(36, 60), corals[i % 3]);
        for (int i = 0; i < 3; ++i)
            starfish(cr, rng.range(60, w - 60), base + rng.range(30, 48), rng.range(10, 14));
    }
}

}  // namespace

// Works in two clipped bands, sky and then water, and finishes with the line between them. Each
// band is wrapped in a save and restore, since a cairo clip can otherwise only be made smaller.
void pictureBackground(Canvas& c, int setting) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height(), sea = surfaceRow(h);
    // things placed across the scene sit at these design columns; their shapes are drawn true
    const auto X = [&c](double designX) { return c.fromPixels(designX); };
    // Out-of-range settings fall back to the nearest scene: 0 draws the day lake and 9 the winter.
    // The clamped number also seeds the generator, so the result matches that scene exactly.
    const int s = std::clamp(setting, 1, 5);
    const Look& look = kLooks[s - 1];
    Rng rng("bg_" + std::to_string(s));
    // sky
    cairo_save(cr);
    // The band reaches 2 rows below the surface. Hills and trees rooted there are cut off cleanly,
    // and the water painted later covers the overlap, leaving no seam.
    cairo_rectangle(cr, 0, 0, w, sea + 2);
    cairo_clip(cr);
    paintVertical(cr, 0, sea, {{0, look.skyTop}, {1, look.skyBottom}});
    if (s == 3) {
        for (int i = 0; i < 90; ++i) {
            const double x = rng.range(0, w), y = rng.range(0, sea - 40), r = rng.range(0.8, 2.2);
            ellipsePath(cr, x, y, r, r);
            fillPath(cr, hex(0xffffff, rng.range(0.5, 1)));
        }
        glow(cr, X(830), 140, 90, hex(0xfff4c2, 0.35));
        // a crescent: the moon's disc with a second disc cut out of it
        cairo_push_group(cr);
        // The moon is built in a group of its own because the clear operator erases whatever it
        // touches; used directly on the canvas, it would punch a hole through the sky as well.
        ellipsePath(cr, X(830), 140, 38, 38);
        fillPath(cr, hex(0xfff4c2));
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        ellipsePath(cr, X(830) + 20, 126, 33, 33);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
    } else if (s == 2) {
        // The sun is centred on the surface, so the clip leaves its upper half, 70 rows high. The
        // streaks on the water below use the same column, 780, and must move with it.
        glow(cr, X(780), sea, 220, hex(0xffe08a, 0.6));
        ellipsePath(cr, X(780), sea, 70, 70);
        fillPath(cr, hex(0xffe9a8));
    } else {
        // Day and tropical scenes share one sun position; in winter it stands further left, a
        // little higher and with a weaker glow.
        const double sunX = X(s == 5 ? 250 : 600), sunY = s == 5 ? 150 : 165;
        glow(cr, sunX, sunY, 110, hex(0xfff6b0, s == 5 ? 0.5 : 0.7));
        ellipsePath(cr, sunX, sunY, 40, 40);
        fillOutline(cr, hex(0xffe45c), 3, hex(0xffb300));
    }
    if (s != 3) {
        const Rgb cloudColor = s == 2 ? hex(0xffd0c0) : hex(0xffffff);
        cloud(cr, X(160), 150, 46, cloudColor);
        cloud(cr, X(420), 110, 34, cloudColor);
        cloud(cr, X(900), 200, 40, cloudColor);
    }
    if (s == 5) {
        // The snow is scattered after the mountains so that the flakes fall in front of them.
        mountains(cr, w, sea + 4, rng);
        for (int i = 0; i < 70; ++i) {
            const double x = rng.range(0, w), y = rng.range(0, sea - 10), r = rng.range(1.2, 3);
            ellipsePath(cr, x, y, r, r);
            fillPath(cr, hex(0xffffff, 0.9));
        }
    } else if (s == 4) {
        // A small amplitude keeps this shore at most 13 rows above its base, so the island in
        // front stands out.
        hills(cr, w, sea + 4, 10, 90, 1.0, look.hillFar);
        // a palm island on the horizon
        ellipsePath(cr, X(820), sea + 2, 150, 26);
        flat(cr, hex(0xfff1c9), 2.5);
        ellipsePath(cr, X(820), sea - 6, 110, 18);
        flat(cr, look.hillNear, 2.5);
        // The palms' feet are 10 to 12 rows above the surface, inside the green mound, whose top
        // is at sea - 24. They must follow the mound if it moves.
        palm(cr, X(820) - 40, sea - 12, 120, false);
        palm(cr, X(820) + 40, sea - 10, 95, true);
    } else {
        // The setting enters both phases so that scenes 1 to 3 get different ridges: the far one
        // starts at 0.3, 0.6 or 0.9. The near hills are lower, about 31 rows against 60, so the
        // far ones show above them.
        hills(cr, w, sea + 4, 46, 120, 0.3 * s, look.hillFar);
        hills(cr, w, sea + 4, 24, 80, 1.7 + s, look.hillNear);
        for (int i = 0; i < 12; ++i) {
            const double x = rng.range(10, w - 10);
            if (s == 3) {
                pine(cr, x, sea + 2, rng.range(40, 60), look.hillNear.lighter(0.1), false);
            } else {
                roundTree(cr, x, sea + 2, rng.range(34, 52), look.hillNear.darker(0.1));
            }
        }
        if (s == 3) {
            // a cottage with a lit window
            const double x0 = X(180);
            cairo_rectangle(cr, x0, sea - 34, 46, 34);
            flat(cr, hex(0x3d4a6b), 2);
            polygonPath(cr, {{x0 - 8, sea - 32}, {x0 + 23, sea - 58}, {x0 + 54, sea - 32}});
            flat(cr, hex(0x5a2f3d), 2);
            cairo_rectangle(cr, x0 + 14, sea - 26, 14, 12);
            fillPath(cr, hex(0xffd36b));
            glow(cr, x0 + 21, sea - 20, 26, hex(0xffd36b, 0.35));
        }
    }
    cairo_restore(cr);
    // water
    cairo_save(cr);
    cairo_rectangle(cr, 0, sea, w, h - sea);
    cairo_clip(cr);
    // The middle stop is already 45% towards the deep colour at 35% of the depth, so the water
    // darkens faster near the surface than lower down.
    paintVertical(
        cr, sea, h,
        {{0, look.waterTop}, {0.35, look.waterTop.mix(look.waterBottom, 0.45)}, {1, look.waterBottom}});
    lightRays(cr, w, sea, h * 0.85, s == 3 ? 0.05 : 0.12);
    if (s == 2) {
        // Ten streaks get narrower and fainter with depth: the half width falls from 60 to 24 and
        // the opacity from 0.55 to 0.19. More streaks would need smaller steps, as the opacity
        // would reach zero at the fourteenth or so.
        for (int i = 0; i < 10; ++i) {
            const double y = sea + 8 + i * 9, half = 60 - i * 4;
            cairo_rectangle(cr, X(780) - half, y, half * 2, 3);
            fillPath(cr, hex(0xffe9a8, 0.55 - i * 0.04));
        }
    } else if (s == 3) {
        // The moon's reflection, under its column 830: the half width goes from 36 to 15 and the
        // opacity from 0.4 to 0.12 over eight streaks.
        for (int i = 0; i < 8; ++i) {
            const double y = sea + 8 + i * 10, half = 36 - i * 3;
            cairo_rectangle(cr, X(830) - half, y, half * 2, 3);
            fillPath(cr, hex(0xfff4c2, 0.4 - i * 0.04));
        }
        // Small glowing points, kept at least 60 below the surface and 80 above the bottom edge,
        // clear of both the reflection's top and the sand.
        for (int i = 0; i < 40; ++i) {
            const double x = rng.range(0, w), y = rng.range(sea + 60, h - 80);
            glow(cr, x, y, rng.range(3, 6), hex(0x9ff7ff, 0.5));
        }
    } else if (s == 5) {
        // ice floes drifting at the surface
        for (double designX : {90.0, 330.0, 700.0, 960.0}) {
            const double x = X(designX);
            polygonPath(cr, {{x - 50, sea + 4},
                             {x - 38, sea - 4},
                             {x + 30, sea - 6},
                             {x + 54, sea + 3},
                             {x + 20, sea + 12},
                             {x - 30, sea + 10}});
            flat(cr, hex(0xf4fbff), 2.5);
        }
    }
    // bubbles and soft sparkles through the water
    for (int i = 0; i < 30; ++i) {
        const double x = rng.range(0, w), y = rng.range(sea + 40, h - 90), r = rng.range(2, 5);
        ellipsePath(cr, x, y, r, r);
        strokePath(cr, hex(0xffffff, 0.3), 1.2);
    }
    // The bed goes in last within the water, over the ends of the light rays.
    seabed(cr, w, h, look, s, rng);
    cairo_restore(cr);
    // the surface line
    cairo_move_to(cr, 0, sea);
    cairo_line_to(cr, w, sea);
    // Drawn after the clip is lifted, so the line keeps its full width of 3 across the boundary;
    // inside the water's clip its upper half would be lost.
    strokePath(cr, look.foam.withAlpha(0.8), 3);
}

// Setting 0 gives a neutral pale strip; other values are clamped to 1 to 5 and take that scene's
// colours. No background is painted, so what lies behind shows through above the crest and at the
// faded bottom.
void pictureWave(Canvas& c, int setting) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const Rgb tint =
        setting == 0 ? hex(0xdff6ff) : kLooks[std::clamp(setting, 1, 5) - 1].waterTop.lighter(0.25);
    const Rgb foam = setting == 0 ? hex(0xffffff) : kLooks[std::clamp(setting, 1, 5) - 1].foam;
    // The row of the wave's top edge, between 8 and 20: the base 14, plus or minus 4 from a wave
    // 150 long and 2 from one 57 long. Larger y is lower, so a positive sine makes a trough. Fill,
    // foam line and flecks share it and so stay together.
    auto crest = [](double x) {
        return 14 + 4 * std::sin(x * 2 * kPi / 150) + 2 * std::sin(x * 2 * kPi / 57 + 1);
    };
    cairo_new_path(cr);
    cairo_move_to(cr, 0, h);
    for (double x = 0; x <= w; x += 4) cairo_line_to(cr, x, crest(x));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    // The fade starts at row 8, the highest crest possible. With an opacity of 0.6 the body goes
    // to 0.33 halfway down and to 0 at the bottom, so the strip ends without an edge.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 8, 0, h);
    const double a = setting == 0 ? 0.45 : 0.6;
    cairo_pattern_add_color_stop_rgba(p, 0, tint.r, tint.g, tint.b, a);
    cairo_pattern_add_color_stop_rgba(p, 0.5, tint.r, tint.g, tint.b, a * 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, tint.r, tint.g, tint.b, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // a second, lighter ripple line and the white foam crest
    cairo_new_path(cr);
    for (double x = 0; x <= w; x += 4) {
        // Reading the crest 40 further along and 12 lower keeps this ripple from running parallel
        // to the foam line.
        const double y = crest(x + 40) + 12;
        if (x == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    strokePath(cr, foam.withAlpha(0.35), 2);
    cairo_new_path(cr);
    for (double x = 0; x <= w; x += 4) {
        if (x == 0) {
            cairo_move_to(cr, x, crest(x));
        } else {
            cairo_line_to(cr, x, crest(x));
        }
    }
    strokePath(cr, foam.withAlpha(0.95), 3.5);
    // One fleck per long wave. The first is centred at x = 38, about a quarter of 150, where the
    // long sine peaks and the crest is at its lowest, so the flecks lie in the troughs. The
    // spacing must stay equal to that wavelength.
    for (double x = 20; x < w; x += 150) {
        ellipsePath(cr, x + 18, crest(x + 18) - 1, 10, 2.5);
        fillPath(cr, foam.withAlpha(0.9));
    }
}

// Button centres along a strip of five pages, each 1024 wide, ten to a page, with y counted up
// from the bottom. The order is the order of play along the path, since pathSamples joins them one
// after the other; moving a button moves the path, its pad and the clearing around it.
const Pt kLevelButtons[50] = {
    {60.64, 253.57},   {163.42, 300.1},   {270.43, 353.93},  {381.65, 406.94},  {498.38, 435.8},
    {622.9, 443.91},   {608.3, 292.48},   {694.23, 184.18},  {812.91, 219.2},   {927.7, 277.08},
    {1081.07, 388.46}, {1186.45, 310.96}, {1259, 186.77},    {1388.14, 157.26}, {1510.38, 245.14},
    {1608.96, 342.9},  {1685.81, 464.82}, {1830.42, 475.36}, {1863.82, 320.04}, {1973.75, 220.17},
    {2093.72, 199.26}, {2219.53, 167.8},  {2341.78, 214.66}, {2446.51, 321.99}, {2538.92, 431.42},
    {2644.96, 504.7},  {2716.62, 386.84}, {2853.45, 345.98}, {2893.34, 212.23}, {3007.8, 171.69},
    {3121.29, 204.12}, {3222.45, 276.59}, {3342.75, 306.1},  {3437.11, 422.83}, {3551.57, 517.67},
    {3678.03, 562.58}, {3779.85, 478.28}, {3883.61, 415.37}, {3956.25, 291.02}, {4037.31, 175.26},
    {4150.15, 241.57}, {4250.67, 295.07}, {4353.46, 340.96}, {4454.3, 384.41},  {4553.2, 432.4},
    {4656.31, 487.84}, {4771.75, 532.27}, {4834.65, 411.32}, {4931.93, 351.49}, {5040.88, 314.53},
};

// Positions on the same strip, y upwards. pictureLevelMap does not paint these plants; it just
// keeps trees and flowers away from them.
const PlantSpot kPlantSpots[15] = {
    {"s1_plant_1.png", 451.69, 289.56},  {"s1_plant_2.png", 358.63, 195.2},
    {"s1_plant_3.png", 574.91, 0.97},    {"s2_plant_1.png", 1955.91, 37.45},
    {"s2_plant_2.png", 1706.23, 544.26}, {"s3_plant_1.png", 2295.41, 279.02},
    {"s3_plant_2.png", 2107.34, 529.67}, {"s3_plant_3.png", 2539.9, 175.75},
    {"s3_plant_4.png", 2521.41, 0.97},   {"s4_plant_1.png", 3250.99, 404.35},
    {"s4_plant_2.png", 3658.9, 242.06},  {"s4_plant_3.png", 3372.91, 554.15},
    {"s5_plant_1.png", 4331.41, 0.97},   {"s5_plant_2.png", 4627.46, 300.1},
    {"s5_plant_3.png", 4714.36, 323.93},
};

namespace {

// One map page's palette. pathEdge serves three times: as the path's border, as its dashed centre
// line and as the colour of the button pads.
struct MapLook {
    Rgb ground, groundDark, path, pathEdge, pond, deco;
};
const MapLook kMapLooks[5] = {
    {hex(0x8fd16a), hex(0x5fae48), hex(0xf6df9e), hex(0xc9a25f), hex(0x4fc3f7), hex(0x3f9e3a)},
    {hex(0xf0a860), hex(0xd07f3e), hex(0xfff0c2), hex(0xb9814a), hex(0x8a7fd6), hex(0xc0502e)},
    {hex(0x3c4f86), hex(0x2a3866), hex(0x9fb2e6), hex(0x5a6aa6), hex(0x2bb3c6), hex(0x6b5bc9)},
    {hex(0xfff0c2), hex(0xf0d79a), hex(0xffffff), hex(0xd9b36c), hex(0x3fe0d0), hex(0x2fb35a)},
    {hex(0xf3f8fc), hex(0xd0e2ef), hex(0xcfe9ff), hex(0x8fb3cf), hex(0x9ad7f0), hex(0x2f6f5f)},
};

// A Catmull-Rom spline: t = 0 gives pts[i] and t = 1 gives pts[i + 1], so the path runs through
// every button, and the slopes of adjoining stretches match there. With the values 0, 10, 20 and
// 30, t = 0.5 gives 15. pts must not be empty.
Pt pathPoint(const std::vector<Pt>& pts, size_t i, double t) {
    const size_t n = pts.size();
    // Indexes past either end repeat the end point, which gives the first and last stretches a
    // neighbour. The index is signed because i - 1 at i = 0 would wrap round as a size_t.
    auto at = [&](long k) {
        return pts[static_cast<size_t>(std::clamp<long>(k, 0, static_cast<long>(n) - 1))];
    };
    const Pt p0 = at(static_cast<long>(i) - 1), p1 = at(static_cast<long>(i)),
             p2 = at(static_cast<long>(i) + 1), p3 = at(static_cast<long>(i) + 2);
    const double t2 = t * t, t3 = t2 * t;
    auto cr = [&](double a, double b, double c, double d) {
        return 0.5 *
               ((2 * b) + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
    };
    return {cr(p0.x, p1.x, p2.x, p3.x), cr(p0.y, p1.y, p2.y, p3.y)};
}

/// The whole winding path in design units, sampled densely; it starts off the left edge of
/// page 1 and leaves off the right edge of page 5.
std::vector<Pt> pathSamples() {
    std::vector<Pt> pts{{-80, 200}};
    for (const Pt& p : kLevelButtons) pts.push_back(p);
    pts.push_back({5200, 300});
    std::vector<Pt> out;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // t stops short of 1, since the next stretch starts with that same point; the very last
        // one is added after the loop. 52 points make 51 stretches, so 51 × 24 + 1 = 1225 samples,
        // about 5 units apart.
        for (int k = 0; k < 24; ++k) out.push_back(pathPoint(pts, i, k / 24.0));
    }
    out.push_back(pts.back());
    return out;
}

// Measures to the nearest sample, not to the line between samples. With samples about 5 apart, a
// true distance of 70 comes out as at most about 70.04. An empty path gives 1e9, so nothing would
// count as near.
double distanceToPath(const std::vector<Pt>& path, double x, double y) {
    double best = 1e9;
    for (const Pt& p : path) best = std::min(best, std::hypot(p.x - x, p.y - y));
    return best;
}

// (x, y) is the foot of the decoration in canvas coordinates, not strip units. page indexes the
// palette directly, so it must already be 1 to 5. How many random numbers are used depends on the
// page and on the first draw.
void mapDecoration(cairo_t* cr, int page, double x, double y, double s, Rng& rng) {
    const MapLook& m = kMapLooks[page - 1];
    switch (page) {
        case 1:
            if (rng.unit() < 0.5) {
                roundTree(cr, x, y, s, m.deco);
            } else {
                for (int i = 0; i < 5; ++i) {
                    const double fx = x + rng.range(-s * 0.4, s * 0.4), fy = y + rng.range(-s * 0.2, s * 0.1);
                    starPath(cr, fx, fy, 6, 3, 5);
                    flat(cr, i % 2 ? hex(0xff8fb1) : hex(0xfff176), 1.5);
                }
            }
            break;
        case 2:
            roundTree(cr, x, y, s, rng.unit() < 0.5 ? hex(0xe8572e) : hex(0xf4b43d));
            break;
        case 3:
            if (rng.unit() < 0.5) {
                pine(cr, x, y, s, hex(0x27406e), false);
            } else {
                glow(cr, x, y - s * 0.3, s * 0.25, hex(0xfff59d, 0.6));
            }
            break;
        case 4:
            if (rng.unit() < 0.4) {
                palm(cr, x, y, s * 1.2, rng.unit() < 0.5);
            } else {
                starfish(cr, x, y - 6, 10);
            }
            break;
        default:
            pine(cr, x, y, s, hex(0x2f6f5f), true);
            break;
    }
}

}  // namespace

// Ground, ponds, path, pads, decorations and top shade are painted in that order. The path is
// computed for the whole strip on every page, so its pieces line up where pages meet, and ponds
// are remembered so that trees can avoid them.
void pictureLevelMap(Canvas& c, int page) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const int p = std::clamp(page, 1, 5);
    const MapLook& m = kMapLooks[p - 1];
    // the layout is in design units along the five-page strip; this page's pixel columns are
    // its design columns, and what is drawn there keeps its shape on a 5:3 screen
    const double left = 1024.0 * (p - 1);
    auto px = [&](double designX) { return c.fromPixels(designX - left); };
    // Strip y points up and canvas y down. On page 3, where left is 2048, the button at (2093.72,
    // 199.26) goes to pixel column 45.72 and, on a canvas 768 high, to row 568.74.
    auto py = [&](double designY) { return h - designY; };
    const double pageWidth = c.pixelWidth();  // design units
    Rng rng("level_bg_" + std::to_string(p));
    paintVertical(cr, 0, h, {{0, m.ground.lighter(0.15)}, {1, m.groundDark}});
    // soft patches of grass, sand or snow
    for (int i = 0; i < 26; ++i) {
        ellipsePath(cr, rng.range(0, w), rng.range(120, h), rng.range(40, 110), rng.range(20, 50));
        fillPath(cr, (i % 2 ? m.ground.lighter(0.2) : m.groundDark.darker(0.05)).withAlpha(0.45));
    }
    // ponds and, on the beach page, the sea along the bottom
    const std::vector<Pt> path = pathSamples();
    if (p == 4) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, h);
        // The shoreline sways between 58 and 82 rows above the bottom, within the gradient that
        // starts at 90.
        for (double x = 0; x <= w; x += 8) cairo_line_to(cr, x, h - 70 - 12 * std::sin(x / 60.0));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        flatGradient(cr, m.pond, m.pond.darker(0.3), h - 90, h, 3, hex(0xffffff));
    }
    std::vector<Pt> ponds;  // design units along the strip
    // Random spots are tried until three ponds fit, but at most 60 times, so a crowded page may
    // get fewer instead of looping for ever.
    for (int i = 0; i < 60 && ponds.size() < 3; ++i) {
        const double x = left + rng.range(80, pageWidth - 80), y = rng.range(150, 560);
        // The widest pond with its rim reaches 98 from its centre and the path's widest stroke 32
        // from its middle, 130 together, so 140 keeps the two apart.
        if (distanceToPath(path, x, y) < 140) continue;
        if (std::any_of(ponds.begin(), ponds.end(),
                        [&](const Pt& q) { return std::hypot(q.x - x, q.y - y) < 190; })) {
            continue;
        }
        ponds.push_back({x, y});
        const double rx = rng.range(60, 90), ry = rx * 0.5;
        ellipsePath(cr, px(x), py(y), rx + 8, ry + 6);
        fillPath(cr, m.groundDark.darker(0.15));
        ellipsePath(cr, px(x), py(y), rx, ry);
        flatGradient(cr, m.pond.lighter(0.3), m.pond, py(y) - ry, py(y) + ry, 3, m.pond.darker(0.4));
        drawSmallFish(cr, rng.pick(0, 7), 0, px(x) - 22, py(y) - 12, 44, 24);
    }
    // the winding path through the buttons
    auto trace = [&] {
        // Each stroke uses up the current path, so the same route is traced anew for each layer.
        cairo_new_path(cr);
        bool started = false;
        for (const Pt& q : path) {
            // Samples more than 80 outside the page are dropped, which is further than half the
            // widest stroke, so the cut ends stay out of sight. Clearing started lifts the pen;
            // otherwise a straight line would join two separate visits to the page.
            if (q.x < left - 80 || q.x > left + pageWidth + 80) {
                started = false;
                continue;
            }
            if (!started) {
                cairo_move_to(cr, px(q.x), py(q.y));
                started = true;
            } else {
                cairo_line_to(cr, px(q.x), py(q.y));
            }
        }
    };
    trace();
    strokePath(cr, hex(0x000000, 0.12), 64);
    trace();
    // Widths of 64, 54 and 44 are laid on top of each other, leaving a 5-wide border on both sides
    // of the path and a faint shadow 5 wide outside it.
    strokePath(cr, m.pathEdge, 54);
    trace();
    strokePath(cr, m.path, 44);
    trace();
    // Saving after tracing is fine because the current path is not part of cairo's saved state,
    // while the dash pattern is. The restore keeps the dashes off the pad outlines drawn next.
    cairo_save(cr);
    const double dash[2] = {14, 16};
    cairo_set_dash(cr, dash, 2, 0);
    strokePath(cr, m.pathEdge.withAlpha(0.5), 5);
    cairo_restore(cr);
    // a round pad under each level button
    for (const Pt& b : kLevelButtons) {
        // The margin exceeds the shadow's half width of 46, so a pad lying across a page border is
        // drawn on both pages and its halves meet.
        if (b.x < left - 60 || b.x > left + pageWidth + 60) continue;
        shadow(cr, px(b.x), py(b.y) + 30, 46, 14, 0.25);
        ellipsePath(cr, px(b.x), py(b.y) + 18, 44, 20);
        flat(cr, m.pathEdge, 3);
    }
    // scattered trees and flowers away from the path, the plants and the top bar
    for (int i = 0, placed = 0; i < 400 && placed < 22; ++i) {
        const double x = left + rng.range(16, pageWidth - 16), y = rng.range(20, 600);
        // trees grow upwards from (x, y): keep their crowns off the path and the buttons
        if (distanceToPath(path, x, y) < 70 || distanceToPath(path, x, y + 30) < 70) continue;
        if (std::any_of(std::begin(kLevelButtons), std::end(kLevelButtons),
                        [&](const Pt& b) { return std::hypot(b.x - x, b.y - (y + 30)) < 90; })) {
            continue;
        }
        bool nearPlant = false;
        for (const PlantSpot& s : kPlantSpots) {
            // The comparison point is 40 above the plant's listed position, and the foot must be
            // at least 80 away from it.
            if (std::hypot(s.x - x, s.y + 40 - y) < 80) nearPlant = true;
        }
        if (nearPlant) continue;
        // nor under the page arrows, which stand over every page at the same spots
        const bool underArrow =
            std::hypot(left + 80 - x, 600 - (y + 30)) < 85 || std::hypot(left + 944 - x, 600 - (y + 30)) < 85;
        // The arrows are taken to stand 80 in from both sides at height 600. A foot at (80, 560)
        // on page 1 has its crown point at 590, just 10 away, so it is skipped.
        if (underArrow) continue;
        if (std::any_of(ponds.begin(), ponds.end(),
                        [&](const Pt& q) { return std::hypot(q.x - x, q.y - y) < 100; })) {
            continue;
        }
        ++placed;
        mapDecoration(cr, p, px(x), py(y), rng.range(34, 56), rng);
    }
    // a gentle shade at the top so the title and arrows stand out
    cairo_rectangle(cr, 0, 0, w, 130);
    // Black fades from 22% to nothing over the top 130 rows. It comes last so that it dims the
    // trees and path there as well.
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, 130);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.22);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
}

// Plants grow from the middle of the bottom edge on an otherwise unpainted canvas, so they can
// stand on any map ground. Cases that share code differ in colour or in small details, and
// unlisted numbers draw the snowy pine.
void picturePlant(Canvas& c, int plant) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height(), mx = w / 2;
    Rng rng("plant_" + std::to_string(plant));
    switch (plant) {
        case 0:  // cattail reeds
            for (int i = -2; i <= 2; ++i) {
                // The middle stalk is the tallest, its head starting at row 14; the outer ones
                // start 10 rows lower for each step outwards. Only even stalks, -2, 0 and 2, carry
                // a brown head.
                const double x = mx + i * 9, top = 14 + std::abs(i) * 10;
                cairo_move_to(cr, mx + i * 3, h);
                cairo_curve_to(cr, x, h * 0.6, x, top + 30, x, top + 20);
                strokePath(cr, hex(0x2e7d32), 5);
                cairo_move_to(cr, mx + i * 3, h);
                cairo_curve_to(cr, x, h * 0.6, x, top + 30, x, top + 20);
                strokePath(cr, hex(0x66bb6a), 3);
                if (i % 2 == 0) {
                    roundRectPath(cr, x - 5, top, 10, 26, 5);
                    flat(cr, hex(0x8d5a3b), 2);
                }
            }
            break;
        case 1:  // flowering bush
        case 13:
            // Leaf puffs come first and the dots or flowers after them, spread a little wider and
            // higher so that some stick out of the bush.
            for (int i = 0; i < 6; ++i) {
                ellipsePath(cr, mx + rng.range(-w * 0.3, w * 0.3), h - rng.range(h * 0.2, h * 0.55), w * 0.26,
                            w * 0.22);
                flat(cr, plant == 13 ? hex(0xd7ecf7) : hex(0x4caf50), 2);
            }
            for (int i = 0; i < 8; ++i) {
                const double x = mx + rng.range(-w * 0.35, w * 0.35), y = h - rng.range(h * 0.2, h * 0.7);
                if (plant == 13) {
                    ellipsePath(cr, x, y, 4, 4);
                    fillPath(cr, hex(0xffffff));
                } else {
                    starPath(cr, x, y, 7, 3.5, 5);
                    flat(cr, i % 2 ? hex(0xff6fae) : hex(0xfff176), 1.5);
                }
            }
            break;
        case 2:  // big leafy fern at the bottom edge
        case 7:
            for (int i = 0; i < 7; ++i) {
                const double a = rad(-150 + i * 20);
                // The sine varies the fronds between half and the full height: the first is 0.75 h
                // long, the second 0.99 h. Angles run from -150 to -30 degrees, and the sideways
                // reach is halved to keep the fern upright.
                const double len = h * (0.75 + 0.25 * std::sin(i * 1.3));
                const double ex = mx + std::cos(a) * len * 0.5, ey = h + std::sin(a) * len;
                cairo_move_to(cr, mx, h);
                cairo_curve_to(cr, mx + std::cos(a) * len * 0.2, h - len * 0.5, ex, ey + len * 0.2, ex, ey);
                strokePath(cr, plant == 7 ? hex(0x1f5f5b) : hex(0x2e7d32), 12);
                cairo_move_to(cr, mx, h);
                cairo_curve_to(cr, mx + std::cos(a) * len * 0.2, h - len * 0.5, ex, ey + len * 0.2, ex, ey);
                strokePath(cr, plant == 7 ? hex(0x3fa39b) : hex(0x7cc576), 8);
            }
            break;
        case 3:  // autumn tree
            roundTree(cr, mx, h, h * 0.95, hex(0xe8572e));
            ellipsePath(cr, mx + w * 0.18, h * 0.3, w * 0.2, w * 0.18);
            flat(cr, hex(0xf4b43d), 2);
            break;
        case 4:  // sunflower
            cairo_move_to(cr, mx, h);
            cairo_line_to(cr, mx, h * 0.35);
            strokePath(cr, hex(0x2e7d32), 6);
            ellipsePath(cr, mx - 12, h * 0.65, 12, 5);
            flat(cr, hex(0x66bb6a), 2);
            for (int i = 0; i < 12; ++i) {
                // Twelve petals, 30 degrees apart on a ring of radius 16. The brown disc of radius
                // 12 is drawn afterwards and covers their inner ends.
                const double a = i * kPi / 6;
                ellipsePath(cr, mx + std::cos(a) * 16, h * 0.28 + std::sin(a) * 16, 8, 8);
                flat(cr, hex(0xffc107), 1.5);
            }
            ellipsePath(cr, mx, h * 0.28, 12, 12);
            flat(cr, hex(0x6d4c41), 2);
            break;
        case 5:  // glowing mushrooms
            for (int i = 0; i < 3; ++i) {
                const double x = mx + (i - 1) * w * 0.28, s = (i == 1 ? 1.0 : 0.7) * w * 0.32;
                glow(cr, x, h - s * 1.4, s * 1.2, hex(0x80deea, 0.35));
                cairo_rectangle(cr, x - s * 0.18, h - s * 1.3, s * 0.36, s * 1.3);
                flat(cr, hex(0xe0f7fa), 2);
                // From pi to 2 pi is the upper half of the circle, as y points down; closing it
                // makes the flat underside. The stem reaches 0.1 s above that line, so the cap
                // hides its top.
                cairo_arc(cr, x, h - s * 1.2, s * 0.7, kPi, 2 * kPi);
                cairo_close_path(cr);
                flat(cr, hex(0x26c6da), 2);
                ellipsePath(cr, x - s * 0.25, h - s * 1.5, s * 0.1, s * 0.08);
                fillPath(cr, hex(0xffffff, 0.9));
            }
            break;
        case 6:  // blue bellflowers
        case 14:
            for (int i = -1; i <= 1; ++i) {
                const double x = mx + i * w * 0.25, top = h * (0.2 + 0.15 * std::abs(i));
                cairo_move_to(cr, mx, h);
                cairo_curve_to(cr, x, h * 0.7, x, top + 10, x, top);
                strokePath(cr, plant == 14 ? hex(0x5f8fa8) : hex(0x2e7d32), 4);
                // Both kinds share their stems; 14 ends them in pale six-pointed stars, 6 in
                // purple bells.
                if (plant == 14) {
                    starPath(cr, x, top, 11, 4, 6);
                    flat(cr, hex(0xe1f5fe), 1.5);
                } else {
                    cairo_move_to(cr, x - 9, top);
                    cairo_curve_to(cr, x - 9, top + 14, x + 9, top + 14, x + 9, top);
                    cairo_line_to(cr, x + 4, top + 4);
                    cairo_line_to(cr, x, top);
                    cairo_line_to(cr, x - 4, top + 4);
                    cairo_close_path(cr);
                    flat(cr, hex(0x7e57c2), 2);
                }
            }
            break;
        case 8:  // tall night reeds with fireflies
            for (int i = -3; i <= 3; ++i) {
                // Seven stalks leave the bottom 4 apart and end 16 apart, since the tip adds
                // another 4 per step to the 12 here. The outer ones are shorter by 14 rows per
                // step.
                const double x = mx + i * 12;
                cairo_move_to(cr, mx + i * 4, h);
                cairo_curve_to(cr, x, h * 0.6, x + i * 3, h * 0.3, x + i * 4, 10 + std::abs(i) * 14);
                strokePath(cr, hex(0x1f5f5b), 6);
                cairo_move_to(cr, mx + i * 4, h);
                cairo_curve_to(cr, x, h * 0.6, x + i * 3, h * 0.3, x + i * 4, 10 + std::abs(i) * 14);
                strokePath(cr, hex(0x3fa39b), 3);
            }
            for (int i = 0; i < 4; ++i)
                glow(cr, mx + rng.range(-w * 0.4, w * 0.4), rng.range(10, h * 0.6), 7, hex(0xfff59d, 0.9));
            break;
        case 9:  // small palm
            palm(cr, mx, h, h * 0.92, false);
            break;
        case 10:  // hibiscus bush
            for (int i = 0; i < 5; ++i) {
                ellipsePath(cr, mx + rng.range(-w * 0.3, w * 0.3), h - rng.range(h * 0.2, h * 0.5), w * 0.24,
                            w * 0.16);
                flat(cr, hex(0x2fb35a), 2);
            }
            for (int i = 0; i < 3; ++i) {
                const double x = mx + (i - 1) * w * 0.28, y = h * (0.35 + 0.1 * (i % 2));
                starPath(cr, x, y, 13, 8, 5);
                flat(cr, hex(0xff4f7b), 2);
                ellipsePath(cr, x, y, 3, 3);
                fillPath(cr, hex(0xffe14d));
            }
            break;
        case 11:  // banana leaves
            for (int i = 0; i < 4; ++i) {
                const double a = rad(-130 + i * 27);
                const double ex = mx + std::cos(a) * w * 0.55, ey = h * 0.95 + std::sin(a) * h * 0.95;
                cairo_move_to(cr, mx, h);
                // One curve goes out to the tip and the next returns beside it to a point 2 from
                // the start, so each leaf is a closed, pointed shape that can be filled.
                cairo_curve_to(cr, mx + std::cos(a) * w * 0.1, h * 0.5, ex - 10, ey + 20, ex, ey);
                cairo_curve_to(cr, ex + 14, ey + 24, mx + 8, h * 0.55, mx + 2, h);
                cairo_close_path(cr);
                flat(cr, hex(0x43c06b), 2);
            }
            break;
        default:  // 12: snowy pine at the bottom edge
            pine(cr, mx, h, h * 0.98, hex(0x2f6f5f), true);
            break;
    }
}

// Built like pictureBackground's day scene and with its palette, but the surface is fixed at row
// 380, and columns are given in this picture's own pixels.
void pictureMainBackground(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height(), sea = 380;
    // things placed across the scene sit at these pixel columns; their shapes are drawn true
    const auto X = [&c](double pixelX) { return c.fromPixels(pixelX); };
    const Look& look = kLooks[0];
    Rng rng("main_bg");
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, w, sea + 2);
    cairo_clip(cr);
    paintVertical(cr, 0, sea, {{0, hex(0x39b6f0)}, {1, hex(0xd9f6ff)}});
    glow(cr, w / 2, 220, 380, hex(0xfff6b0, 0.55));
    for (int i = 0; i < 16; ++i) {
        // Sixteen rays, 22.5 degrees apart and about 7 wide, spread from a point above the horizon
        // in every direction; the sky's clip removes what falls below the surface.
        const double a = i * kPi / 8;
        cairo_move_to(cr, w / 2, 230);
        cairo_line_to(cr, w / 2 + std::cos(a) * 900, 230 + std::sin(a) * 900);
        cairo_line_to(cr, w / 2 + std::cos(a + 0.12) * 900, 230 + std::sin(a + 0.12) * 900);
        cairo_close_path(cr);
        fillPath(cr, hex(0xffffff, 0.08));
    }
    cloud(cr, X(150), 110, 50, hex(0xffffff));
    cloud(cr, X(1120), 140, 56, hex(0xffffff));
    cloud(cr, X(960), 60, 30, hex(0xffffff));
    hills(cr, w, sea + 4, 60, 140, 0.5, look.hillFar);
    hills(cr, w, sea + 4, 30, 90, 2.0, look.hillNear);
    for (int i = 0; i < 16; ++i)
        roundTree(cr, rng.range(0, w), sea + 2, rng.range(36, 56), look.hillNear.darker(0.1));
    cairo_restore(cr);
    cairo_save(cr);
    cairo_rectangle(cr, 0, sea, w, h - sea);
    cairo_clip(cr);
    paintVertical(cr, sea, h, {{0, look.waterTop}, {1, look.waterBottom}});
    lightRays(cr, w, sea, h, 0.12);
    for (int i = 0; i < 5; ++i) {
        const int kind = i % kSmallFishKinds;
        const double x = X(120 + i * 250 + rng.range(-30, 30)), y = 560 + rng.range(-50, 120);
        cairo_save(cr);
        // The fish is drawn in full strength into a group and then faded as a whole. Fading its
        // parts one by one would let overlapping shapes show through each other.
        cairo_push_group(cr);
        drawSmallFish(cr, kind * 2 % 8, 0, x - 45, y - 28, 90, 56);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.75);
        cairo_restore(cr);
    }
    seabed(cr, w, h, look, 1, rng);
    cairo_restore(cr);
    cairo_move_to(cr, 0, sea);
    cairo_line_to(cr, w, sea);
    strokePath(cr, hex(0xffffff, 0.85), 4);
    // reeds on both shores and a little pier on the left
    for (double pixelX : {40.0, 70.0, 1210.0, 1245.0}) {
        // Reeds and pier come after the water's clip is lifted because they cross the surface:
        // these stalks run from 30 rows below it to 90 above.
        const double x = X(pixelX);
        cairo_move_to(cr, x, sea + 30);
        cairo_line_to(cr, x + 6, sea - 90);
        strokePath(cr, hex(0x2e7d32), 6);
        roundRectPath(cr, x + 1, sea - 110, 10, 30, 5);
        flat(cr, hex(0x8d5a3b), 2);
    }
    // Only the left end is converted from a pixel column; the 200-long deck and its posts are
    // measured from it in canvas units, so the pier keeps its shape at any screen proportion.
    const double pier = X(90);
    cairo_rectangle(cr, pier, sea - 16, 200, 14);
    flat(cr, hex(0xa9784c), 3);
    for (double x : {14.0, 80.0, 146.0, 190.0}) {
        cairo_rectangle(cr, pier + x - 5, sea - 4, 10, 60);
        flat(cr, hex(0x7d5432), 2.5);
    }
}

void pictureLevelCompleteBackground(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    Rng rng("level_complete_bg");
    paintVertical(cr, 0, h, {{0, hex(0x4fd1ff)}, {0.6, hex(0x1976d2)}, {1, hex(0x0d3b7a)}});
    for (int i = 0; i < 24; ++i) {
        // The 24 rays are 15 degrees apart and half as wide, 7.5 degrees, so light and plain
        // sectors alternate evenly.
        const double a = i * kPi / 12;
        cairo_move_to(cr, w / 2, h * 0.42);
        cairo_line_to(cr, w / 2 + std::cos(a) * 1200, h * 0.42 + std::sin(a) * 1200);
        cairo_line_to(cr, w / 2 + std::cos(a + kPi / 24) * 1200, h * 0.42 + std::sin(a + kPi / 24) * 1200);
        cairo_close_path(cr);
        fillPath(cr, hex(0xffffff, 0.07));
    }
    glow(cr, w / 2, h * 0.42, 420, hex(0xffffff, 0.3));
    for (int i = 0; i < 40; ++i) {
        const double x = rng.range(0, w), y = rng.range(0, h), r = rng.range(3, 10);
        ellipsePath(cr, x, y, r, r);
        strokePath(cr, hex(0xffffff, 0.45), 2);
    }
    Look look = kLooks[0];
    look.sand = hex(0xf2d49b);
    // Setting 4 brings the coral and starfish, while the colours stay those of the day lake.
    seabed(cr, w, h, look, 4, rng);
}

void pictureLoadingBackground(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    Rng rng("Loading_BG");
    paintVertical(cr, 0, h, {{0, hex(0x29b6f6)}, {1, hex(0x0b3d7a)}});
    lightRays(cr, w, 0, h * 0.9, 0.14);
    for (int i = 0; i < 6; ++i) {
        cairo_save(cr);
        cairo_push_group(cr);
        // The fish are 100 × 60, so these ranges keep them 40 from both side edges and end 180
        // above the bottom, clear of the sand.
        drawSmallFish(cr, i + 1, 0, rng.range(40, w - 140), rng.range(80, h - 240), 100, 60);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.45);
        cairo_restore(cr);
    }
    for (int i = 0; i < 30; ++i) {
        const double x = rng.range(0, w), y = rng.range(0, h - 80), r = rng.range(3, 9);
        ellipsePath(cr, x, y, r, r);
        strokePath(cr, hex(0xffffff, 0.4), 2);
    }
    seabed(cr, w, h, kLooks[0], 1, rng);
    // a calm plate behind the loading animation in the middle
    roundRectPath(cr, w / 2 - 240, h / 2 - 90, 480, 180, 40);
    fillPath(cr, hex(0x06284f, 0.35));
}

// Frames count from 1: the first lights one dot and puts the fish's left end near 0.2 w, the third
// lights all three with the fish near 0.7 w. Frame 0 would light none and start the fish off the
// left edge.
void pictureLoadingFrame(Canvas& c, int frame) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    TextStyle style;
    style.size = 54;
    style.fill = hex(0xffffff);
    style.fillBottom = hex(0xd6f0ff);
    style.outline = hex(0x0b3d7a);
    style.outlineWidth = 8;
    text(cr, "Loading", w / 2 - 20, h * 0.36, style);
    // The dots are circles beside the word, not part of the text, so the centred word does not
    // shift as they light up. The text is set 20 to the left to make room for them.
    for (int i = 0; i < 3; ++i) {
        const bool lit = i < frame;
        ellipsePath(cr, w / 2 + 104 + i * 22, h * 0.36 + 14, 7, 7);
        fillOutline(cr, lit ? hex(0xffd23f) : hex(0xffffff, 0.35), 3, hex(0x0b3d7a));
    }
    // a little fish swimming along under the word, one step per frame
    const double fx = w * 0.2 + (frame - 1) * w * 0.25;
    cairo_save(cr);
    cairo_translate(cr, fx + 40, h * 0.76);
    // The fish is drawn evenly around the origin, 36 to either side, so mirroring turns it to face
    // right without moving it.
    cairo_scale(cr, -1, 1);
    drawSmallFish(cr, 0, frame % 2, -36, -22, 72, 44);
    cairo_restore(cr);
    for (int i = 0; i < frame; ++i) {
        // The bubbles trail behind the fish, each one 16 further back, 6 higher and 1 larger than
        // the last, with one more in every frame.
        ellipsePath(cr, fx - 6 - i * 16, h * 0.72 - i * 6, 4 + i, 4 + i);
        strokePath(cr, hex(0xffffff, 0.8), 2);
    }
}

void pictureSplashScreen(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const bool portrait = h > w;
    const double sea = h * (portrait ? 0.62 : 0.6);
    paintVertical(cr, 0, sea, {{0, hex(0x3b1f6e)}, {0.55, hex(0xff7e5f)}, {1, hex(0xffd27a)}});
    // Beside the squeezed copy the same picture shows widened, its outer 150 pixel columns at
    // the screen's edge: they hold only what is the same all across (sky, sea, horizon), so
    // the seam between the copies cannot be seen. The sun's glow ends before them.
    const double margin = c.fromPixels(150);
    // The radius stops at the margin, so the outer columns stay free of the glow and look the same
    // all the way across.
    glow(cr, w / 2, sea, std::min(w * 0.5, w / 2 - margin), hex(0xfff0b0, 0.7));
    // A whole disc is drawn; the water painted next covers its lower half.
    ellipsePath(cr, w / 2, sea, w * 0.12, w * 0.12);
    fillPath(cr, hex(0xfff3c4));
    cairo_rectangle(cr, 0, sea, w, h - sea);
    cairo_save(cr);
    cairo_clip(cr);
    paintVertical(cr, sea, h, {{0, hex(0xf08a6a)}, {1, hex(0x1b2a5e)}});
    for (int i = 0; i < 12; ++i) {
        // The reflection narrows from 0.1 w to 0.023 w on either side over twelve streaks, while
        // its opacity falls from 0.5 to about 0.12.
        const double half = w * 0.1 - i * w * 0.007;
        cairo_rectangle(cr, w / 2 - half, sea + 10 + i * 14, half * 2, 4);
        fillPath(cr, hex(0xfff3c4, 0.5 - i * 0.035));
    }
    cairo_restore(cr);
    // the boat as a silhouette on the sunset
    cairo_save(cr);
    // The boat has its own coordinates, about 260 wide, and this centres it. The surface is at
    // local y = 60, so the rim at 34 is above the water and the keel at 116 is 56 below the
    // horizon.
    cairo_translate(cr, w / 2 - 130, sea - 60);
    cairo_move_to(cr, 4, 34);
    cairo_curve_to(cr, 80, 42, 180, 42, 256, 26);
    cairo_curve_to(cr, 240, 80, 215, 112, 180, 116);
    cairo_line_to(cr, 60, 116);
    cairo_curve_to(cr, 30, 112, 12, 80, 4, 34);
    cairo_close_path(cr);
    fillPath(cr, hex(0x24163f));
    // Head and body in the hull's colour merge with it into one silhouette. The rod runs from the
    // body to (-60, -60), and its line hangs from there to y = 70, which is 10 below the surface.
    ellipsePath(cr, 100, 6, 16, 16);
    fillPath(cr, hex(0x24163f));
    cairo_rectangle(cr, 84, 14, 32, 30);
    fillPath(cr, hex(0x24163f));
    cairo_move_to(cr, 90, 30);
    cairo_line_to(cr, -60, -60);
    strokePath(cr, hex(0x24163f), 4);
    cairo_move_to(cr, -60, -60);
    cairo_curve_to(cr, -80, 0, -70, 40, -70, 70);
    strokePath(cr, hex(0x24163f, 0.7), 1.5);
    cairo_restore(cr);
    // the logo sits at the same height in both shapes (lower in landscape would crowd the tag
    // line, higher would leave no room for the leaping fish); the tag line moves instead
    drawLogo(cr, w / 2, h * 0.22, std::min(w * 0.86, 700.0), true);
    TextStyle tag;
    tag.size = portrait ? 34 : 30;
    tag.fill = hex(0xffffff);
    tag.outline = hex(0x3b1f6e);
    tag.outlineWidth = 6;
    text(cr, "a fishing adventure", w / 2, portrait ? h * 0.33 : h * 0.36, tag);
}

}  // namespace assetgen
