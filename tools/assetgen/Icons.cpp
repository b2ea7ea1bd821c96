/*
 * Draws the buttons, panel frames and icons of a user interface as vector shapes on a cairo
 * context owned by the caller. Icons are laid out as fractions of a size s or r around a centre,
 * so they scale freely. A drawing sets a path, passes it to a fill, stroke or gradient helper, and
 * works from back to front so that later shapes hide the joins of earlier ones. Borders come
 * either from a helper's outline or from stroking one path twice, wide and dark first, then narrow
 * and light. Some functions begin with cairo_move_to alone, so the context must arrive without a
 * pending path.
 */
#include "tools/assetgen/Icons.hpp"

#include <cmath>

namespace assetgen {

namespace {
// Cairo angles are radians growing from +x towards +y; with y pointing down, pi / 2 is the bottom
// and pi to 2 * pi is the upper half.
constexpr double kPi = 3.14159265358979323846;
// Reaches only the icons drawn through whiteShape; iconClose and iconClock spell out their own
// white.
const Rgb kWhite = hex(0xffffff);

// Paints whatever path is current, so the path must be set just before the call. The colour comes
// before the width here, the reverse of fillOutline.
void whiteShape(cairo_t* cr, const Rgb& outline, double width) {
    fillOutline(cr, kWhite, width, outline);
}
}  // namespace

// The raised look comes from a dark disc of radius r under a face of 0.9 r moved up by 0.04 r.
// With r = 50 the dark rim shows 3 units at the top and 7 at the bottom.
void roundButton(cairo_t* cr, double cx, double cy, double r, const Rgb& base) {
    shadow(cr, cx, cy + r * 0.12, r * 1.05, r * 1.0, 0.3);
    ellipsePath(cr, cx, cy, r, r);
    fillPath(cr, base.darker(0.45));
    ellipsePath(cr, cx, cy - r * 0.04, r * 0.9, r * 0.9);
    // The gradient runs over the full disc, cy - r to cy + r, so the smaller face stops a little
    // short of both end colours.
    flatGradient(cr, base.lighter(0.3), base.darker(0.08), cy - r, cy + r, 0, base);
    ellipsePath(cr, cx, cy - r * 0.04, r * 0.9, r * 0.9);
    strokePath(cr, base.lighter(0.45).withAlpha(0.6), r * 0.05);
    gloss(cr, cx, cy - r * 0.42, r * 0.62, r * 0.36, 0.4);
}

// Same layering as roundButton, with corners of half the height. That radius only fits when w is
// at least h.
void pillButton(cairo_t* cr, double x, double y, double w, double h, const Rgb& base) {
    const double r = h / 2;
    shadow(cr, x + w / 2, y + h * 0.58, w * 0.52, h * 0.55, 0.28);
    roundRectPath(cr, x, y, w, h, r);
    fillPath(cr, base.darker(0.45));
    const double in = h * 0.07;
    // The face is h * 0.86 high and starts h * 0.042 down, so for h = 100 the dark rim is 7 at the
    // sides, 4.2 above and 9.8 below.
    roundRectPath(cr, x + in, y + in * 0.6, w - 2 * in, h - 2 * in, r - in);
    flatGradient(cr, base.lighter(0.3), base.darker(0.08), y, y + h, 0, base);
    // The highlight stays in the upper half, from 0.12 h to 0.46 h, and its radius is half its own
    // height, which gives it round ends too.
    roundRectPath(cr, x + w * 0.08, y + h * 0.12, w * 0.84, h * 0.34, h * 0.17);
    fillPath(cr, hex(0xffffff, 0.28));
}

// Border widths and insets are fixed units here and do not scale with the panel. Both w and h must
// exceed 24 and radius must exceed 7.2, or the inner body has no positive size or corner radius.
void panel(cairo_t* cr, double x, double y, double w, double h, double radius, const Rgb& body,
           const Rgb& border) {
    shadow(cr, x + w / 2, y + h / 2 + 8, w * 0.55, h * 0.55, 0.3);
    roundRectPath(cr, x, y, w, h, radius);
    fillOutline(cr, border, 3, border.darker(0.4));
    const double in = 12;
    roundRectPath(cr, x + in, y + in, w - 2 * in, h - 2 * in, radius - in * 0.6);
    flatGradient(cr, body.lighter(0.25), body, y + in, y + h - in, 2.5, border.darker(0.25));
    roundRectPath(cr, x + 4, y + 4, w - 8, h - 8, radius - 3);
    strokePath(cr, border.lighter(0.35).withAlpha(0.7), 2.5);
}

// The bars mirror each other about cx, from 0.17 s to 0.62 s on either side, which leaves a gap of
// 0.34 s before outlines.
void iconPause(cairo_t* cr, double cx, double cy, double s, const Rgb& outline) {
    roundRectPath(cr, cx - s * 0.62, cy - s * 0.7, s * 0.45, s * 1.4, s * 0.12);
    whiteShape(cr, outline, s * 0.14);
    roundRectPath(cr, cx + s * 0.17, cy - s * 0.7, s * 0.45, s * 1.4, s * 0.12);
    whiteShape(cr, outline, s * 0.14);
}

// The triangle reaches further right (0.8 s) than left (0.5 s), because its visual weight sits
// near the flat side; this puts its centroid close to cx.
void iconPlay(cairo_t* cr, double cx, double cy, double s, const Rgb& outline) {
    polygonPath(cr, {{cx - s * 0.5, cy - s * 0.75}, {cx + s * 0.8, cy}, {cx - s * 0.5, cy + s * 0.75}});
    whiteShape(cr, outline, s * 0.14);
}

// One closed outline running clockwise from the roof tip. The doorway is a notch in the lower
// edge, 0.36 s wide, so the background shows through it.
void iconHome(cairo_t* cr, double cx, double cy, double s, const Rgb& outline) {
    polygonPath(cr, {{cx, cy - s * 0.85},
                     {cx + s * 0.85, cy - s * 0.05},
                     {cx + s * 0.6, cy - s * 0.05},
                     {cx + s * 0.6, cy + s * 0.75},
                     {cx + s * 0.18, cy + s * 0.75},
                     {cx + s * 0.18, cy + s * 0.28},
                     {cx - s * 0.18, cy + s * 0.28},
                     {cx - s * 0.18, cy + s * 0.75},
                     {cx - s * 0.6, cy + s * 0.75},
                     {cx - s * 0.6, cy - s * 0.05},
                     {cx - s * 0.85, cy - s * 0.05}});
    whiteShape(cr, outline, s * 0.12);
}

// Builds a ring segment from an outer arc and an inner arc run backwards, then sets an arrowhead
// on its starting end.
void iconReplay(cairo_t* cr, double cx, double cy, double s, const Rgb& outline) {
    const double r = s * 0.62, wdt = s * 0.28;
    cairo_new_path(cr);
    // The sweep from -63 to 234 degrees covers 297 degrees and leaves a 63 degree gap at the top.
    // Both arcs must use the same two angles, because cairo joins their ends with straight lines
    // to close the band.
    cairo_arc(cr, cx, cy, r + wdt / 2, -kPi * 0.35, kPi * 1.3);
    cairo_arc_negative(cr, cx, cy, r - wdt / 2, kPi * 1.3, -kPi * 0.35);
    cairo_close_path(cr);
    whiteShape(cr, outline, s * 0.12);
    const double a = -kPi * 0.35;
    // Centre of the band's starting end, about (cx + 0.28 s, cy - 0.55 s). The head is placed
    // relative to it, points left into the gap and covers the blunt end.
    const double px = cx + std::cos(a) * r, py = cy + std::sin(a) * r;
    polygonPath(
        cr, {{px - s * 0.38, py - s * 0.05}, {px + s * 0.34, py - s * 0.36}, {px + s * 0.22, py + s * 0.4}});
    whiteShape(cr, outline, s * 0.12);
}

void iconBack(cairo_t* cr, double cx, double cy, double s, const Rgb& outline) {
    // a thick band from the lower right, up and round the top to the left, ending in a head
    const double r = s * 0.52, wdt = s * 0.34, ox = cx + s * 0.12, oy = cy + s * 0.05;
    cairo_new_path(cr);
    // Going negative from pi / 2 to -pi / 2 passes through angle 0, so the bend bulges to the
    // right. The inner arc returns the same way in the positive direction.
    cairo_arc_negative(cr, ox, oy, r + wdt / 2, kPi * 0.5, -kPi * 0.5);
    cairo_line_to(cr, cx - s * 0.28, oy - r - wdt / 2);
    cairo_line_to(cr, cx - s * 0.28, oy - r + wdt / 2);
    cairo_arc(cr, ox, oy, r - wdt / 2, -kPi * 0.5, kPi * 0.5);
    cairo_close_path(cr);
    whiteShape(cr, outline, s * 0.12);
    // The head is centred on the middle line of the upper band. Its base at cx - 0.25 s overlaps
    // the band's end at cx - 0.28 s, so no seam shows.
    const double tipY = oy - r;
    polygonPath(cr,
                {{cx - s * 0.95, tipY}, {cx - s * 0.25, tipY - s * 0.52}, {cx - s * 0.25, tipY + s * 0.52}});
    whiteShape(cr, outline, s * 0.12);
}

// Only the sign of dir counts, and zero points right. The factor d mirrors the x offsets, so the
// tip lies at cx + 0.85 s or cx - 0.85 s.
void iconArrow(cairo_t* cr, double cx, double cy, double s, int dir, const Rgb& outline) {
    const double d = dir >= 0 ? 1 : -1;
    polygonPath(cr, {{cx - d * s * 0.75, cy - s * 0.28},
                     {cx + d * s * 0.05, cy - s * 0.28},
                     {cx + d * s * 0.05, cy - s * 0.7},
                     {cx + d * s * 0.85, cy},
                     {cx + d * s * 0.05, cy + s * 0.7},
                     {cx + d * s * 0.05, cy + s * 0.28},
                     {cx - d * s * 0.75, cy + s * 0.28}});
    whiteShape(cr, outline, s * 0.13);
}

void iconMusic(cairo_t* cr, double cx, double cy, double s, bool off, const Rgb& outline) {
    cairo_new_path(cr);
    // The beam and both stems are one polygon, so no outline is drawn where they meet. The note
    // heads follow and cover the feet of the stems.
    polygonPath(cr, {{cx - s * 0.35, cy - s * 0.45},
                     {cx + s * 0.6, cy - s * 0.75},
                     {cx + s * 0.6, cy + s * 0.45},
                     {cx + s * 0.45, cy + s * 0.45},
                     {cx + s * 0.45, cy - s * 0.4},
                     {cx - s * 0.2, cy - s * 0.2},
                     {cx - s * 0.2, cy + s * 0.6},
                     {cx - s * 0.35, cy + s * 0.6}});
    whiteShape(cr, outline, s * 0.12);
    ellipsePath(cr, cx - s * 0.5, cy + s * 0.6, s * 0.28, s * 0.22);
    whiteShape(cr, outline, s * 0.12);
    ellipsePath(cr, cx + s * 0.3, cy + s * 0.45, s * 0.28, s * 0.22);
    whiteShape(cr, outline, s * 0.12);
    // The slash is stroked last so it crosses the whole note; widths of 0.34 s and 0.2 s leave a
    // dark edge of 0.07 s on either side.
    if (off) {
        cairo_move_to(cr, cx - s * 0.8, cy - s * 0.8);
        cairo_line_to(cr, cx + s * 0.8, cy + s * 0.8);
        strokePath(cr, hex(0x7a0000), s * 0.34);
        cairo_move_to(cr, cx - s * 0.8, cy - s * 0.8);
        cairo_line_to(cr, cx + s * 0.8, cy + s * 0.8);
        strokePath(cr, hex(0xff3b3b), s * 0.2);
    }
}

// The shackle comes first because the body, whose top edge passes through the arc's centre line,
// has to cover its two ends.
void iconLock(cairo_t* cr, double cx, double cy, double s) {
    const Rgb gold = hex(0xffc43d), line = hex(0x6b4500);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - s * 0.15, s * 0.42, kPi, 2 * kPi);
    strokePath(cr, line, s * 0.3);
    // Relies on strokePath having emptied the path; otherwise cairo_arc would add a line from the
    // old end point to the new start.
    cairo_arc(cr, cx, cy - s * 0.15, s * 0.42, kPi, 2 * kPi);
    strokePath(cr, hex(0xd9dde3), s * 0.16);
    roundRectPath(cr, cx - s * 0.62, cy - s * 0.15, s * 1.24, s * 0.95, s * 0.16);
    flatGradient(cr, gold.lighter(0.3), gold.darker(0.1), cy - s * 0.15, cy + s * 0.8, s * 0.1, line);
    ellipsePath(cr, cx, cy + s * 0.22, s * 0.13, s * 0.13);
    fillPath(cr, line);
    cairo_rectangle(cr, cx - s * 0.05, cy + s * 0.25, s * 0.1, s * 0.28);
    fillPath(cr, line);
}

// The loose thread is drawn first so the spool hides where it begins. Its curve is written out
// twice, for the dark edge and the coloured core, and both copies must change together.
void iconSpool(cairo_t* cr, double cx, double cy, double s) {
    const Rgb wood = hex(0xd9a066), line = hex(0x5a3a14), thread = hex(0xff5d8f);
    // a long loop of thread running off the spool
    cairo_move_to(cr, cx + s * 0.1, cy + s * 0.1);
    cairo_curve_to(cr, cx + s * 1.1, cy + s * 0.2, cx + s * 0.9, cy + s * 0.95, cx + s * 0.2, cy + s * 0.85);
    cairo_curve_to(cr, cx - s * 0.5, cy + s * 0.75, cx - s * 0.95, cy + s * 0.95, cx - s * 0.9, cy + s * 0.5);
    strokePath(cr, line, s * 0.16);
    cairo_move_to(cr, cx + s * 0.1, cy + s * 0.1);
    cairo_curve_to(cr, cx + s * 1.1, cy + s * 0.2, cx + s * 0.9, cy + s * 0.95, cx + s * 0.2, cy + s * 0.85);
    cairo_curve_to(cr, cx - s * 0.5, cy + s * 0.75, cx - s * 0.95, cy + s * 0.95, cx - s * 0.9, cy + s * 0.5);
    strokePath(cr, thread, s * 0.08);
    cairo_rectangle(cr, cx - s * 0.42, cy - s * 0.5, s * 0.84, s * 0.85);
    fillOutline(cr, thread, s * 0.08, thread.darker(0.5));
    for (int i = 1; i < 5; ++i) {
        // The four windings start at -0.33 s, -0.16 s, 0.01 s and 0.18 s from cy. The last one
        // slopes down to 0.24 s, still within the thread block that ends at 0.35 s.
        const double y = cy - s * 0.5 + i * s * 0.17;
        cairo_move_to(cr, cx - s * 0.42, y);
        cairo_line_to(cr, cx + s * 0.42, y + s * 0.06);
        strokePath(cr, thread.darker(0.3), s * 0.04);
    }
    // The end discs come last so that the upper one covers the top edge of the thread block.
    for (double y : {-0.62, 0.38}) {
        roundRectPath(cr, cx - s * 0.62, cy + s * y, s * 1.24, s * 0.24, s * 0.08);
        fillOutline(cr, wood, s * 0.08, line);
    }
}

void iconHook(cairo_t* cr, double cx, double cy, double s) {
    const Rgb metal = hex(0xe3e8ee), line = hex(0x2f3640);
    // Rebuilds the path from scratch so the dark and the light pass follow the same line.
    auto hookPath = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, cx - s * 0.15, cy - s * 0.75);
        cairo_line_to(cr, cx - s * 0.15, cy + s * 0.2);
        // The arc starts exactly at the foot of the shank, cx - 0.15 s. It must be the negative
        // variant: from pi down to 0 passes the bottom, while cairo_arc would bend over the top.
        cairo_arc_negative(cr, cx + s * 0.2, cy + s * 0.2, s * 0.35, kPi, 0);
        cairo_line_to(cr, cx + s * 0.55, cy - s * 0.1);
    };
    hookPath();
    strokePath(cr, line, s * 0.3);
    hookPath();
    strokePath(cr, metal, s * 0.16);
    polygonPath(
        cr, {{cx + s * 0.55, cy - s * 0.35}, {cx + s * 0.38, cy - s * 0.02}, {cx + s * 0.7, cy - s * 0.02}});
    fillOutline(cr, metal, s * 0.07, line);
    ellipsePath(cr, cx - s * 0.15, cy - s * 0.78, s * 0.14, s * 0.14);
    strokePath(cr, line, s * 0.1);
}

void iconDoubleHook(cairo_t* cr, double cx, double cy, double s) {
    const Rgb metal = hex(0xffd166), line = hex(0x5c3d00);
    auto hookPath = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, cx, cy - s * 0.8);
        cairo_line_to(cr, cx, cy + s * 0.15);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx - s * 0.3, cy + s * 0.15, s * 0.3, 0, kPi);
        cairo_line_to(cr, cx - s * 0.6, cy - s * 0.15);
        // Without a new sub-path, cairo would draw a line from the left prong's tip across to the
        // start of the right arc at the foot of the shank.
        cairo_new_sub_path(cr);
        cairo_arc_negative(cr, cx + s * 0.3, cy + s * 0.15, s * 0.3, kPi, 0);
        cairo_line_to(cr, cx + s * 0.6, cy - s * 0.15);
    };
    hookPath();
    strokePath(cr, line, s * 0.28);
    hookPath();
    strokePath(cr, metal, s * 0.14);
    // two little fish, one on each prong
    for (int side : {-1, 1}) {
        const double fx = cx + side * s * 0.62, fy = cy + s * 0.62;
        ellipsePath(cr, fx, fy, s * 0.28, s * 0.17);
        fillOutline(cr, side < 0 ? hex(0xff7b1c) : hex(0x2d6ee6), s * 0.06, hex(0x222222));
        polygonPath(cr,
                    {{fx + s * 0.24, fy}, {fx + s * 0.42, fy - s * 0.15}, {fx + s * 0.42, fy + s * 0.15}});
        fillOutline(cr, side < 0 ? hex(0xff7b1c) : hex(0x2d6ee6), s * 0.06, hex(0x222222));
        ellipsePath(cr, fx - s * 0.12, fy - s * 0.03, s * 0.05, s * 0.05);
        fillPath(cr, hex(0x111111));
    }
}

void iconBolt(cairo_t* cr, double cx, double cy, double s) {
    polygonPath(cr, {{cx + s * 0.15, cy - s * 0.9},
                     {cx - s * 0.55, cy + s * 0.1},
                     {cx - s * 0.05, cy + s * 0.1},
                     {cx - s * 0.25, cy + s * 0.9},
                     {cx + s * 0.55, cy - s * 0.15},
                     {cx + s * 0.05, cy - s * 0.15},
                     {cx + s * 0.3, cy - s * 0.9}});
    fillOutline(cr, hex(0xffe14d), s * 0.1, hex(0x7a5200));
}

// Lays a diagonal mesh inside a circular clip and then draws the rim over its cut ends. s must be
// positive, because the loop advances by s * 0.4.
void iconNet(cairo_t* cr, double cx, double cy, double s) {
    const Rgb rope = hex(0xfff1d0), line = hex(0x5a3a14);
    ellipsePath(cr, cx, cy, s * 0.8, s * 0.8);
    cairo_save(cr);
    // cairo_clip consumes the circle, so the mesh lines start from an empty path and the circle
    // has to be set again for the rim.
    cairo_clip(cr);
    // The range is wider than needed: a diagonal meets the circle only while its offset is below
    // about 1.13 s, so rounding in the last step cannot change the picture.
    for (double d = -2 * s; d <= 2 * s; d += s * 0.4) {
        cairo_move_to(cr, cx + d - s, cy - s);
        cairo_line_to(cr, cx + d + s, cy + s);
        cairo_move_to(cr, cx + d + s, cy - s);
        cairo_line_to(cr, cx + d - s, cy + s);
    }
    cairo_set_source_rgba(cr, line.r, line.g, line.b, 1);
    cairo_set_line_width(cr, s * 0.14);
    // Keeps the path so the lighter rope runs down the middle of the same lines. Stroking the
    // whole mesh per colour also stops dark edges from cutting across rope at the crossings.
    cairo_stroke_preserve(cr);
    setColor(cr, rope);
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
    // The clip must be dropped before the rim is drawn, since the rim's stroke reaches 0.9 s and
    // its outer half would be cut off at 0.8 s.
    cairo_restore(cr);
    ellipsePath(cr, cx, cy, s * 0.8, s * 0.8);
    strokePath(cr, line, s * 0.2);
    ellipsePath(cr, cx, cy, s * 0.8, s * 0.8);
    strokePath(cr, hex(0xe9c46a), s * 0.1);
}

void iconClock(cairo_t* cr, double cx, double cy, double s) {
    const Rgb line = hex(0x1d3557);
    ellipsePath(cr, cx, cy, s * 0.85, s * 0.85);
    fillOutline(cr, hex(0xffffff), s * 0.18, hex(0x2a6fdb));
    // Steps of 3 out of 12 give angles of 0, 90, 180 and 270 degrees, so just the quarter hours
    // are marked.
    for (int i = 0; i < 12; i += 3) {
        const double a = i * kPi / 6;
        cairo_move_to(cr, cx + std::cos(a) * s * 0.55, cy + std::sin(a) * s * 0.55);
        cairo_line_to(cr, cx + std::cos(a) * s * 0.68, cy + std::sin(a) * s * 0.68);
        strokePath(cr, line, s * 0.1);
    }
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - s * 0.5);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + s * 0.35, cy + s * 0.1);
    strokePath(cr, line, s * 0.12);
}

void iconTrophy(cairo_t* cr, double cx, double cy, double s) {
    const Rgb gold = hex(0xffc43d), line = hex(0x7a4f00);
    // The handles are full rings drawn before the cup, which then hides their inner parts and
    // leaves the outer loops.
    for (int side : {-1, 1}) {
        ellipsePath(cr, cx + side * s * 0.5, cy - s * 0.35, s * 0.28, s * 0.25);
        strokePath(cr, line, s * 0.2);
        ellipsePath(cr, cx + side * s * 0.5, cy - s * 0.35, s * 0.28, s * 0.25);
        strokePath(cr, gold, s * 0.1);
    }
    cairo_move_to(cr, cx - s * 0.55, cy - s * 0.75);
    cairo_line_to(cr, cx + s * 0.55, cy - s * 0.75);
    // The bowl narrows into a stem 0.2 s wide and flares to a foot 0.8 s wide. The left side
    // repeats these points mirrored in reverse order, so edit both sides together.
    cairo_curve_to(cr, cx + s * 0.55, cy, cx + s * 0.2, cy + s * 0.15, cx + s * 0.1, cy + s * 0.2);
    cairo_line_to(cr, cx + s * 0.1, cy + s * 0.45);
    cairo_line_to(cr, cx + s * 0.4, cy + s * 0.75);
    cairo_line_to(cr, cx - s * 0.4, cy + s * 0.75);
    cairo_line_to(cr, cx - s * 0.1, cy + s * 0.45);
    cairo_line_to(cr, cx - s * 0.1, cy + s * 0.2);
    cairo_curve_to(cr, cx - s * 0.2, cy + s * 0.15, cx - s * 0.55, cy, cx - s * 0.55, cy - s * 0.75);
    cairo_close_path(cr);
    flatGradient(cr, gold.lighter(0.35), gold, cy - s * 0.75, cy + s * 0.75, s * 0.1, line);
}

void iconClose(cairo_t* cr, double cx, double cy, double s, const Rgb& outline) {
    // Both bars share one path in each pass, so the whole outline lies under the whole white cross
    // and no dark edge crosses the centre.
    for (int k = 0; k < 2; ++k) {
        cairo_move_to(cr, cx - s * 0.55, cy - s * 0.55);
        cairo_line_to(cr, cx + s * 0.55, cy + s * 0.55);
        cairo_move_to(cr, cx + s * 0.55, cy - s * 0.55);
        cairo_line_to(cr, cx - s * 0.55, cy + s * 0.55);
        strokePath(cr, k == 0 ? outline : hex(0xffffff), k == 0 ? s * 0.45 : s * 0.26);
    }
}

void iconDownload(cairo_t* cr, double cx, double cy, double s, const Rgb& outline) {
    polygonPath(cr, {{cx - s * 0.22, cy - s * 0.85},
                     {cx + s * 0.22, cy - s * 0.85},
                     {cx + s * 0.22, cy - s * 0.1},
                     {cx + s * 0.6, cy - s * 0.1},
                     {cx, cy + s * 0.5},
                     {cx - s * 0.6, cy - s * 0.1},
                     {cx - s * 0.22, cy - s * 0.1}});
    whiteShape(cr, outline, s * 0.12);
    // The tray starts at cy + 0.6 s, just below the arrow tip at cy + 0.5 s; lengthening the arrow
    // closes that gap.
    roundRectPath(cr, cx - s * 0.8, cy + s * 0.6, s * 1.6, s * 0.26, s * 0.1);
    whiteShape(cr, outline, s * 0.1);
}

void iconVideo(cairo_t* cr, double cx, double cy, double s, const Rgb& outline) {
    roundRectPath(cr, cx - s * 0.85, cy - s * 0.55, s * 1.2, s * 1.1, s * 0.2);
    whiteShape(cr, outline, s * 0.12);
    polygonPath(cr, {{cx + s * 0.4, cy - s * 0.05},
                     {cx + s * 0.9, cy - s * 0.45},
                     {cx + s * 0.9, cy + s * 0.45},
                     {cx + s * 0.4, cy + s * 0.05}});
    whiteShape(cr, outline, s * 0.12);
    // The play mark uses the outline colour so that it stands out against the white camera body.
    polygonPath(cr, {{cx - s * 0.45, cy - s * 0.3}, {cx + s * 0.05, cy}, {cx - s * 0.45, cy + s * 0.3}});
    fillPath(cr, outline);
}

// Here r is the outer radius of the star. The lit and unlit versions share the same outer shape,
// so switching between them does not move or resize it.
void iconStar(cairo_t* cr, double cx, double cy, double r, bool lit) {
    if (lit) {
        starPath(cr, cx, cy + r * 0.04, r, r * 0.48, 5);
        flatGradient(cr, hex(0xfff08a), hex(0xffb300), cy - r, cy + r, r * 0.12, hex(0xa35c00));
        starPath(cr, cx, cy + r * 0.04, r * 0.62, r * 0.3, 5);
        strokePath(cr, hex(0xffffff, 0.45), r * 0.06);
        gloss(cr, cx - r * 0.15, cy - r * 0.35, r * 0.35, r * 0.2, 0.55);
    } else {
        starPath(cr, cx, cy + r * 0.04, r, r * 0.48, 5);
        // The unlit fills are partly transparent, so some of the background tints the empty star.
        fillOutline(cr, hex(0x3c4a63, 0.9), r * 0.12, hex(0x1c2538));
        starPath(cr, cx, cy + r * 0.1, r * 0.6, r * 0.29, 5);
        fillPath(cr, hex(0x2a3448, 0.8));
    }
}

}  // namespace assetgen
