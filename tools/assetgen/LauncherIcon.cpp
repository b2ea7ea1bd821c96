#include "tools/assetgen/LauncherIcon.hpp"

#include <cmath>

#include "tools/assetgen/Creatures.hpp"

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

void drawLauncherIcon(cairo_t* cr, double size, bool fullBleed) {
    const double s = size / 100.0;  // drawn on a 100 x 100 grid
    cairo_save(cr);
    if (!fullBleed) {
        roundRectPath(cr, 2 * s, 2 * s, 96 * s, 96 * s, 20 * s);
        cairo_clip(cr);
    }
    const double sea = 58 * s;
    paintVertical(cr, 0, sea, {{0, hex(0x39b6f0)}, {1, hex(0xd9f6ff)}});
    cairo_rectangle(cr, 0, sea, size, size - sea);
    cairo_clip(cr);
    paintVertical(cr, sea, size, {{0, hex(0x1e88e5)}, {1, hex(0x0d3b7a)}});
    cairo_reset_clip(cr);
    if (!fullBleed) {
        roundRectPath(cr, 2 * s, 2 * s, 96 * s, 96 * s, 20 * s);
        cairo_clip(cr);
    }
    // a wave along the surface
    cairo_move_to(cr, 0, sea);
    for (int i = 0; i <= 20; ++i) {
        const double x = i * 5 * s;
        cairo_line_to(cr, x, sea + std::sin(i * 0.9) * 1.6 * s);
    }
    strokePath(cr, hex(0xffffff, 0.85), 2.2 * s);

    if (fullBleed) {
        // launchers may cut anything outside the middle 80 % circle
        cairo_translate(cr, size * 0.1, size * 0.1);
        cairo_scale(cr, 0.8, 0.8);
    }
    // the fish's leap: an arc from the water, the fish at its top
    cairo_new_path(cr);
    cairo_arc(cr, 38 * s, 64 * s, 26 * s, kPi * 1.08, kPi * 1.92);
    strokePath(cr, hex(0xffffff, 0.55), 1.8 * s);
    drawSmallFish(cr, 0, 0, 14 * s, 22 * s, 48 * s, 29 * s);

    // the hook on its line, down from the sky into the water
    const Rgb metal = hex(0xd7dde4), line = hex(0x2f3640);
    cairo_move_to(cr, 76 * s, fullBleed ? -15 * s : 0);
    cairo_line_to(cr, 76 * s, 66 * s);
    strokePath(cr, line, 1.4 * s);
    cairo_move_to(cr, 76 * s, 64 * s);
    cairo_line_to(cr, 76 * s, 80 * s);
    cairo_arc(cr, 69 * s, 80 * s, 7 * s, 0, kPi);
    cairo_line_to(cr, 62 * s, 77 * s);
    cairo_set_line_width(cr, 4.6 * s);
    setColor(cr, line);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 2.6 * s);
    setColor(cr, metal);
    cairo_stroke(cr);
    polygonPath(cr, {{62 * s, 71 * s}, {58.5 * s, 78 * s}, {65.5 * s, 78 * s}});
    fillOutline(cr, metal, 1.0 * s, line);
    ellipsePath(cr, 76 * s, 63 * s, 2 * s, 2 * s);
    fillOutline(cr, metal, 1.0 * s, line);
    cairo_restore(cr);
}

bool writeLauncherIcon(const std::string& path, int pixels, bool fullBleed) {
    Canvas canvas(pixels, pixels);
    drawLauncherIcon(canvas.cr(), pixels, fullBleed);
    return canvas.savePng(path);
}

}  // namespace assetgen
