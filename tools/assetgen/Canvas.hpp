#pragma once
// Drawing helpers shared by every picture: colours, a transparent ARGB canvas, path builders,
// the flat-with-soft-outline paint and centred outlined text.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgb {
    double r = 0, g = 0, b = 0, a = 1;
    /// Towards black by f (0 = same, 1 = black).
    Rgb darker(double f = 0.4) const;
    /// Towards white by f.
    Rgb lighter(double f = 0.4) const;
    Rgb withAlpha(double alpha) const { return {r, g, b, alpha}; }
    Rgb mix(const Rgb& o, double t) const;
};

/// 0xRRGGBB.
Rgb hex(std::uint32_t rgb, double alpha = 1.0);

struct Pt {
    double x = 0, y = 0;
};

/// The game is drawn for 5:3 screens, where exact fit stretches its 1024 × 768 design 1.25
/// times across. How many times wider than its pixels a picture shows there, by its scale:
constexpr double kScreenStretch = 1280.0 / 1024.0;
/// unit scale (0.8 across) undoes the stretch: as drawn
constexpr double kShownUnit = 0.8 * kScreenStretch;
/// full scale: backgrounds, panels, particles and the few full-scale buttons
constexpr double kShownFull = kScreenStretch;
/// the squeezed layers of the main and level-complete screens (0.78 across, uniform scale)
constexpr double kShownSqueezed = 0.78 * kScreenStretch;
/// the backgrounds of the squeezed layers, widened 1.285 times inside them
constexpr double kShownSqueezedBackground = 0.78 * 1.285 * kScreenStretch;

/// A transparent ARGB32 picture; origin top-left, y down. A picture that shows `shown` times
/// wider than its pixels is drawn squeezed by as much: its drawing units are 1/shown pixels
/// wide, so that what is drawn round is round on screen. width() is the width in drawing units
/// (as seen on screen), pixelWidth() in pixels; fromPixels() turns a pixel column into units.
class Canvas {
public:
    Canvas(int width, int height, double shown = 1.0);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }
    double width() const { return m_width * m_shown; }
    double height() const { return m_height; }
    int pixelWidth() const { return m_width; }
    double shown() const { return m_shown; }
    /// The drawing x of pixel column `x` (for layouts fixed in pixels or design points).
    double fromPixels(double x) const { return x * m_shown; }
    /// Writes the picture as PNG; false when it cannot be written.
    bool savePng(const std::string& path);

private:
    int m_width, m_height;
    double m_shown;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

void setColor(cairo_t* cr, const Rgb& c);

// Path builders (they start a new sub-path and leave it current).
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turnDeg = 0);
void polygonPath(cairo_t* cr, const std::vector<Pt>& pts);
/// A smooth curve through the points (Catmull-Rom turned into cubic Béziers).
void smoothPath(cairo_t* cr, const std::vector<Pt>& pts, bool closed);

/// Fills the current path with `fill`, then strokes it with `outline` (the path is consumed).
void fillOutline(cairo_t* cr, const Rgb& fill, double width, const Rgb& outline);
/// The house style: flat fill with a soft darker outline of the same hue.
void flat(cairo_t* cr, const Rgb& fill, double width = 3.0);
/// Flat fill with a vertical gradient from `top` to `bottom` over [y0, y1], then outline.
void flatGradient(cairo_t* cr, const Rgb& top, const Rgb& bottom, double y0, double y1, double width,
                  const Rgb& outline);
void fillPath(cairo_t* cr, const Rgb& fill);
void strokePath(cairo_t* cr, const Rgb& color, double width);
/// Paints the whole clip area with a vertical gradient of colour stops (offset 0..1 over [y0, y1]).
void paintVertical(cairo_t* cr, double y0, double y1, const std::vector<std::pair<double, Rgb>>& stops);
/// A soft round glow: radial gradient from `c` to transparent.
void glow(cairo_t* cr, double cx, double cy, double radius, const Rgb& c);
/// A white translucent highlight across the upper part of a shape of the given box.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double strength = 0.35);
/// A soft shadow ellipse.
void shadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.25);

struct TextStyle {
    double size = 32;
    Rgb fill = hex(0xffffff);
    Rgb outline = hex(0x1d3557);
    double outlineWidth = 6;
    /// Lower fill colour for a vertical gradient; alpha 0 = plain fill.
    Rgb fillBottom = {0, 0, 0, 0};
    bool shadow = true;
    /// Shrinks the text to fit this width (0 = no limit).
    double maxWidth = 0;
};

/// Bold Liberation Sans text centred on (cx, cy) (middle of the cap height), one line.
void text(cairo_t* cr, const std::string& s, double cx, double cy, const TextStyle& style);
/// Several lines separated by '\n', centred as a block; line height 1.2 × size.
void textLines(cairo_t* cr, const std::string& s, double cx, double cy, const TextStyle& style);
/// Width of a line of text at a size (bold Liberation Sans).
double textWidth(cairo_t* cr, const std::string& s, double size);

/// Loads the font once on the calling thread, before pictures are drawn in parallel.
void warmUpFonts();

}  // namespace assetgen
