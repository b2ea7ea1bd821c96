#include "tools/assetgen/LauncherIcon.hpp"

#include <filesystem>

#include "tools/assetgen/Creatures.hpp"

namespace assetgen {

namespace {
// the drawing's own units: a 192-unit square, scaled to the canvas
constexpr double kUnits = 192.0;
}  // namespace

void drawLauncherIcon(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_scale(cr, c.width() / kUnits, c.height() / kUnits);
    const double s = kUnits;
    // launchers cut their own mask: keep within a rounded square, a little in from the edge
    roundRectPath(cr, s * 0.03, s * 0.03, s * 0.94, s * 0.94, s * 0.2);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    const double waterline = s * 0.42;
    paintVertical(cr, 0, s,
                  {{0, hex(0xffb74d)}, {0.42, hex(0xffe0b2)}, {0.42, hex(0x29b6f6)}, {1, hex(0x0d47a1)}});
    glow(cr, s * 0.72, waterline, s * 0.2, hex(0xfff59d, 0.9));
    // ripples on the surface
    for (int i = 0; i < 3; ++i) {
        const double y = waterline + s * (0.07 + 0.06 * i);
        cairo_move_to(cr, s * (0.12 + 0.1 * i), y);
        cairo_line_to(cr, s * (0.38 + 0.1 * i), y);
        strokePath(cr, hex(0xffffff, 0.45), s * 0.018);
    }
    // the line and its hook
    const double hookX = s * 0.6;
    const double hookY = s * 0.6;
    cairo_move_to(cr, hookX, 0);
    cairo_line_to(cr, hookX, hookY);
    strokePath(cr, hex(0x263238), s * 0.02);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, hookX - s * 0.045, hookY, s * 0.045, 0, -3.14159 * 0.9);
    strokePath(cr, hex(0x37474f), s * 0.03);
    // the fish rises to it, facing the hook (the drawing faces left: mirrored)
    cairo_save(cr);
    cairo_translate(cr, s * 0.36, 0);
    cairo_scale(cr, -1, 1);
    cairo_translate(cr, -s * 0.36, 0);
    drawSmallFish(cr, 0, 0, s * 0.12, s * 0.6, s * 0.46, s * 0.27);
    cairo_restore(cr);
    cairo_restore(cr);
    // a rim so that the square reads on light and dark home screens alike
    roundRectPath(cr, s * 0.03, s * 0.03, s * 0.94, s * 0.94, s * 0.2);
    strokePath(cr, hex(0x0d47a1, 0.8), s * 0.025);
    cairo_restore(cr);
}

bool writeLauncherIcon(int size, const std::string& path, std::string& error) {
    if (size < 16 || size > 4096) {
        error = "icon size " + std::to_string(size) + " is not 16 to 4096";
        return false;
    }
    Canvas canvas(size, size);
    drawLauncherIcon(canvas);
    if (!canvas.savePng(path)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool writeAndroidIcons(const std::string& resDir, std::string& error) {
    for (const IconDensity& d : kAndroidIconDensities) {
        const std::string folder = resDir + "/" + d.folder;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            error = "cannot create " + folder + ": " + ec.message();
            return false;
        }
        if (!writeLauncherIcon(d.size, folder + "/ic_launcher.png", error)) return false;
    }
    return true;
}

}  // namespace assetgen
