/*
 * Draws vector pictures with cairo: a Canvas owns one ARGB surface and its context, and the free
 * functions draw through that context. A path builder adds a shape to the current path, and a fill
 * or stroke helper then paints and clears it, so the builder has to come first. Source colour,
 * line width and current path live in the context and carry over from one call to the next, except
 * where a helper saves and restores it. Text is measured, shrunk if it is too wide, then painted
 * as glyph outlines in layers.
 */
#include "tools/assetgen/Canvas.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr const char* kFontFamily = "Liberation Sans";

void selectFont(cairo_t* cr, double size) {
    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}
}  // namespace

Rgb Rgb::darker(double f) const {
    return {r * (1 - f), g * (1 - f), b * (1 - f), a};
}

// Each channel covers the fraction f of its distance to 1, so it cannot pass 1 while f is within
// 0..1: 0.2 with f = 0.5 gives 0.6. Alpha is kept.
Rgb Rgb::lighter(double f) const {
    return {r + (1 - r) * f, g + (1 - g) * f, b + (1 - b) * f, a};
}

Rgb Rgb::mix(const Rgb& o, double t) const {
    return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
}

Rgb hex(std::uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

// Members initialise in declaration order, so the surface exists before the context made on it. A
// shown of zero or less becomes 1, which keeps the division below valid.
Canvas::Canvas(int width, int height, double shown)
    : m_width(width),
      m_height(height),
      m_shown(shown > 0 ? shown : 1.0),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_cr(cairo_create(m_surface)) {
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
    // Squeezes x only: at shown 1.25, a 1024-pixel canvas is 1280 units wide, and 1280 / 1.25
    // lands on pixel 1024. Line widths are squeezed the same way.
    cairo_scale(m_cr, 1 / m_shown, 1);
}

Canvas::~Canvas() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

bool Canvas::savePng(const std::string& path) {
    cairo_surface_flush(m_surface);
    return cairo_surface_write_to_png(m_surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

void setColor(cairo_t* cr, const Rgb& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // The radius is held to half the shorter side so that opposite corners cannot overlap: 100 ×
    // 40 with radius 30 uses 20, giving half-round ends.
    const double r = std::min({radius, w / 2, h / 2});
    // Without a new sub-path, cairo_arc would draw a line from the previous current point to the
    // first corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A unit circle is scaled to the radii, and the matrix is restored before any painting, so a
    // later stroke keeps an even width. Neither radius may be zero, since cairo rejects a matrix
    // that cannot be inverted.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turnDeg) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        // The -90 puts the first outer point at the top, as y runs down. With 5 points there are
        // 10 corners, 36 degrees apart, alternating outer and inner.
        const double a = (turnDeg - 90) * kPi / 180 + i * kPi / points;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

void polygonPath(cairo_t* cr, const std::vector<Pt>& pts) {
    if (pts.empty()) return;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) cairo_line_to(cr, pts[i].x, pts[i].y);
    cairo_close_path(cr);
}

void smoothPath(cairo_t* cr, const std::vector<Pt>& pts, bool closed) {
    const size_t n = pts.size();
    if (n < 2) return;
    auto at = [&](long i) -> Pt {
        // Wraps neighbours round the ring; adding n handles the index before the first: -1 with n
        // = 5 gives 4.
        if (closed) return pts[static_cast<size_t>((i % static_cast<long>(n) + n) % n)];
        // An open curve has no neighbour beyond its ends, so the end point is used twice.
        return pts[static_cast<size_t>(std::clamp<long>(i, 0, static_cast<long>(n) - 1))];
    };
    cairo_new_sub_path(cr);
    cairo_move_to(cr, pts[0].x, pts[0].y);
    const long segments = closed ? static_cast<long>(n) : static_cast<long>(n) - 1;
    for (long i = 0; i < segments; ++i) {
        const Pt p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
        // The tangent at a point is half the step between its neighbours, and a Bézier handle is a
        // third of that, hence the 6. For x values 0, 10, 20, 30 the handles fall at 13.33 and
        // 16.67.
        cairo_curve_to(cr, p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6, p2.x - (p3.x - p1.x) / 6,
                       p2.y - (p3.y - p1.y) / 6, p2.x, p2.y);
    }
    if (closed) cairo_close_path(cr);
}

void fillOutline(cairo_t* cr, const Rgb& fill, double width, const Rgb& outline) {
    setColor(cr, fill);
    if (width > 0) {
        // The path is kept for the stroke, which is centred on the edge: a width of 3 reaches 1.5
        // units outside the shape.
        cairo_fill_preserve(cr);
        setColor(cr, outline);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

void flat(cairo_t* cr, const Rgb& fill, double width) {
    fillOutline(cr, fill, width, fill.darker(0.45));
}

void flatGradient(cairo_t* cr, const Rgb& top, const Rgb& bottom, double y0, double y1, double width,
                  const Rgb& outline) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so only the local one is released here.
    cairo_pattern_destroy(p);
    if (width > 0) {
        setColor(cr, outline);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    } else {
        // The fill above kept the path, so it is dropped here or it would join the next shape.
        cairo_new_path(cr);
    }
}

void fillPath(cairo_t* cr, const Rgb& fill) {
    setColor(cr, fill);
    cairo_fill(cr);
}

void strokePath(cairo_t* cr, const Rgb& color, double width) {
    setColor(cr, color);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void paintVertical(cairo_t* cr, double y0, double y1, const std::vector<std::pair<double, Rgb>>& stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    for (const auto& [offset, c] : stops) cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, c.a);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void glow(cairo_t* cr, double cx, double cy, double radius, const Rgb& c) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, c.a);
    // Same colour at zero alpha, so the rim fades without shifting towards black.
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double strength) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, cy - ry, 0, cy + ry);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, strength);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.02);
    cairo_set_source(cr, p);
    ellipsePath(cr, cx, cy, rx, ry);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void shadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Circle and gradient are both flattened by this scale, so the fade follows the ellipse: rx 40
    // and ry 10 give 0.25. rx must not be zero.
    cairo_scale(cr, 1, ry / rx);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, rx * 0.5, 0, 0, rx);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
    cairo_set_source(cr, p);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, rx, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

double textWidth(cairo_t* cr, const std::string& s, double size) {
    cairo_save(cr);
    selectFont(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_restore(cr);
    // This is the advance, not the inked width, and it leaves out the outline, which callers add
    // themselves.
    return e.x_advance;
}

void text(cairo_t* cr, const std::string& s, double cx, double cy, const TextStyle& style) {
    double size = style.size;
    if (style.maxWidth > 0) {
        const double w = textWidth(cr, s, size) + style.outlineWidth;
        // Text 294 wide plus an outline of 6 makes 300; with a limit of 150 the size halves, and
        // the outline below shrinks to 3 with it.
        if (w > style.maxWidth) size *= style.maxWidth / w;
    }
    const double outlineWidth = style.outlineWidth * size / style.size;
    cairo_save(cr);
    selectFont(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, s.c_str(), &e);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    // Cap height is taken as 0.72 of the size, so at size 100 the baseline sits 36 below cy.
    const double capHeight = size * 0.72;
    const double x = cx - e.x_advance / 2, y = cy + capHeight / 2;
    if (style.shadow) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, y + size * 0.07);
        cairo_text_path(cr, s.c_str());
        setColor(cr, Rgb{0, 0, 0, 0.28});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, outlineWidth);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, s.c_str());
    if (outlineWidth > 0) {
        setColor(cr, style.outline);
        cairo_set_line_width(cr, outlineWidth);
        // Stroked before the fill, which then covers the inner half, so an outline of 6 shows
        // about 3 units outside the letters.
        cairo_stroke_preserve(cr);
    }
    if (style.fillBottom.a > 0) {
        cairo_pattern_t* p = cairo_pattern_create_linear(0, y - capHeight, 0, y);
        cairo_pattern_add_color_stop_rgba(p, 0, style.fill.r, style.fill.g, style.fill.b, style.fill.a);
        cairo_pattern_add_color_stop_rgba(p, 1, style.fillBottom.r, style.fillBottom.g, style.fillBottom.b,
                                          style.fillBottom.a);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    } else {
        setColor(cr, style.fill);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void textLines(cairo_t* cr, const std::string& s, double cx, double cy, const TextStyle& style) {
    std::vector<std::string> lines;
    std::istringstream in(s);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    // one size for the whole block: the widest line decides
    TextStyle each = style;
    if (style.maxWidth > 0) {
        double widest = 0;
        for (const std::string& l : lines)
            widest = std::max(widest, textWidth(cr, l, style.size) + style.outlineWidth);
        if (widest > style.maxWidth) {
            const double k = style.maxWidth / widest;
            each.size *= k;
            each.outlineWidth *= k;
        }
        // The block is already fitted; clearing the limit stops text() from shrinking a single
        // line on its own.
        each.maxWidth = 0;
    }
    const double step = each.size * 1.2;
    // Three lines at size 20 are 24 apart, centred at cy - 24, cy and cy + 24. An empty string
    // yields no lines and draws nothing.
    const double top = cy - step * (static_cast<double>(lines.size()) - 1) / 2;
    for (size_t i = 0; i < lines.size(); ++i)
        text(cr, lines[i], cx, top + step * static_cast<double>(i), each);
}

// Draws on a throwaway canvas through text(), so the font is selected, measured and outlined by
// the same calls the pictures use.
void warmUpFonts() {
    Canvas c(8, 8);
    TextStyle style;
    text(c.cr(), "Aa", 4, 4, style);
}

}  // namespace assetgen
