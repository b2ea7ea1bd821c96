/*
 * Paints the sprites of a fishing game as cairo vector art: fish, junk, a bomb, the boat with its
 * fisherman, rods, hooks, nets and a splash. The picture functions fill a Canvas and take a number
 * for the variant or animation frame, while the draw functions take a cairo context and a target
 * box. Fish and junk are drawn in local coordinates around the origin and scaled evenly into that
 * box. A fish's local extent is measured once over both swim frames, and this cached extent
 * decides both the picture size and the drawing scale. Boat, fisherman and rods share one frame of
 * boat pixels with y up.
 */
#include "tools/assetgen/Creatures.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assetgen/Rng.hpp"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// cairo takes angles in radians. With y pointing down, as in the drawings here, a positive angle
// turns clockwise on screen, so a tail pointing right swings down at 16 degrees and up at -6.
double rad(double deg) {
    return deg * kPi / 180;
}

/// Sets a transform that maps the local box [x0, x1] × [y0, y1] into the target box, uniformly
/// scaled and centred. Returns the scale.
double fitInto(cairo_t* cr, double x0, double y0, double x1, double y1, double bx, double by, double bw,
               double bh) {
    // The smaller ratio wins, so the whole box fits and the other direction keeps empty margins. A
    // 100 × 50 box in a 200 × 200 target gives min(2, 4) = 2, which leaves 50 above and below. The
    // local box needs a width and a height above zero, as both are divisors.
    const double s = std::min(bw / (x1 - x0), bh / (y1 - y0));
    // cairo applies the latest transform to a point first, so these calls read backwards: move the
    // local centre to the origin, scale, then move to the target's centre. The transform stays on
    // the context, so callers wrap the call and their drawing in save and restore.
    cairo_translate(cr, bx + bw / 2, by + bh / 2);
    cairo_scale(cr, s, s);
    cairo_translate(cr, -(x0 + x1) / 2, -(y0 + y1) / 2);
    return s;
}

// Left, top, right and bottom edges in a drawing's local coordinates, with y down. These are
// edges, not a width and height, so sizes are taken as x1 - x0 and y1 - y0.
struct Bounds {
    double x0, y0, x1, y1;
};

/// The inked extent of both swim frames of a drawing, so both frames share one layout.
Bounds inkBounds(void (*draw)(cairo_t*, int kind, int frame), int kind) {
    // With no extents given, the recording surface is unbounded, so nothing is cut off however far
    // a fin, lure or sword reaches from the origin.
    cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* cr = cairo_create(rec);
    // A new cairo context starts with mitred joins and butt caps. Round ones give different
    // extents at spikes and line ends, so they are set before the drawing is measured.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Both frames go onto the same surface, so its extent is the union of the two poses. The draw
    // function has to leave the transform as it found it, or the second frame would be recorded
    // out of place.
    draw(cr, kind, 0);
    draw(cr, kind, 1);
    cairo_destroy(cr);
    double x, y, w, h;
    // Ink extents include the width of strokes, not just the bare paths. They arrive as a corner
    // and a size, and are turned into edges on return.
    cairo_recording_surface_ink_extents(rec, &x, &y, &w, &h);
    cairo_surface_destroy(rec);
    return {x, y, x + w, y + h};
}

/// Scale that fits the bounds into a w × h envelope.
double envelopeScale(const Bounds& b, double w, double h) {
    // The same ratio as in fitInto, but without touching a context, so picture sizes can be worked
    // out before there is a canvas.
    return std::min(w / (b.x1 - b.x0), h / (b.y1 - b.y0));
}

/// Body outline of a fish facing left: nose at (-len/2, 0), tail root at (len/2, 0).
void bodyPath(cairo_t* cr, double len, double h, double hump, double blunt, double root = 0.14) {
    // hump is the place of the highest point of the back as a fraction of the length, and root is
    // half the height of the tail root as a fraction of h. With len 62, h 36, hump 0.45 and root
    // 0.14 the back peaks at x = -31 + 27.9 = -3.1 and the root reaches 5.04 above and below the
    // axis.
    const double a = len / 2;
    const double tx = -a + hump * len, rootH = h * root;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -a, 0);
    // The control points beside the peak lie at the peak's own height, so the two back curves meet
    // without a corner. At the nose the handles stand straight above and below the tip, and blunt
    // sets their length: near 1 the head is round, near 0.5 it is slim.
    cairo_curve_to(cr, -a, -h * 0.5 * blunt, tx - len * 0.28, -h / 2, tx, -h / 2);
    cairo_curve_to(cr, tx + len * 0.3, -h / 2, a - len * 0.16, -rootH, a, -rootH);
    cairo_line_to(cr, a, rootH);
    // The belly goes to 0.48 of h instead of 0.5 and is lowest slightly behind the back's peak,
    // which keeps the body from being a mirror image of itself.
    cairo_curve_to(cr, a - len * 0.16, rootH, tx + len * 0.32, h * 0.48, tx + len * 0.02, h * 0.48);
    cairo_curve_to(cr, tx - len * 0.28, h * 0.48, -a, h * 0.5 * blunt, -a, 0);
    cairo_close_path(cr);
}

// The radius r scales every part of the eye, outline and brow included. The iris is shifted
// towards smaller x because the fish face left.
void eye(cairo_t* cr, double x, double y, double r, bool angry = false) {
    ellipsePath(cr, x, y, r, r);
    fillOutline(cr, hex(0xffffff), r * 0.28, hex(0x1b1b2f));
    const Rgb iris = angry ? hex(0xd62828) : hex(0x1b1b2f);
    ellipsePath(cr, x - r * 0.25, y, r * 0.58, r * 0.58);
    fillPath(cr, iris);
    // The calm iris is already dark and serves as the pupil. The red one needs a separate dark
    // pupil, drawn over it.
    if (angry) {
        ellipsePath(cr, x - r * 0.3, y, r * 0.25, r * 0.25);
        fillPath(cr, hex(0x1b1b2f));
        // a frowning brow over the eye
        cairo_move_to(cr, x - r * 1.3, y - r * 1.45);
        cairo_line_to(cr, x + r * 1.2, y - r * 0.7);
        strokePath(cr, hex(0x1b1b2f), r * 0.55);
    }
    // The highlight comes last so that it lies on top of the iris and, for the angry eye, the
    // pupil.
    ellipsePath(cr, x - r * 0.45, y - r * 0.3, r * 0.2, r * 0.2);
    fillPath(cr, hex(0xffffff));
}

/// A row of white triangular teeth along a line from (x0, y0) to (x1, y1); points towards `dir`
/// (+1 down, -1 up).
void teeth(cairo_t* cr, double x0, double y0, double x1, double y1, int count, double size, int dir) {
    // The line is cut into count equal bases, and neighbouring teeth share a corner. Six teeth of
    // size 4.5 from (-72, 9) to (-46, 13) are each 4.33 wide, and the first one pointing down has
    // its tip at (-69.83, 13.83). The tip is moved straight up or down even when the line slopes,
    // and a count of 0 draws nothing.
    for (int i = 0; i < count; ++i) {
        const double t0 = static_cast<double>(i) / count, t1 = static_cast<double>(i + 1) / count;
        const double ax = x0 + (x1 - x0) * t0, ay = y0 + (y1 - y0) * t0;
        const double bx = x0 + (x1 - x0) * t1, by = y0 + (y1 - y0) * t1;
        polygonPath(cr, {{ax, ay}, {(ax + bx) / 2, (ay + by) / 2 + dir * size}, {bx, by}});
        fillOutline(cr, hex(0xfffdf2), 0.9, hex(0x5a5a5a));
    }
}

// These three enums pick the branch in tailPath, dorsalPath and patternInBody. A new value needs
// its own case there, since the switches have no default and would add no outline or markings for
// it.
enum class Tail { Fan, Fork, Veil, Round, Lunate, Double };
enum class Dorsal { Round, Long, Small, Tall, Sail, Spiky };
enum class Pattern { Bands, Swoosh, Stripes, Spots, ThinBands, Dots, BackWaves, Scales };

// Describes a fish in local units, before scaling. len and h measure the body without its fins,
// tailLen and tailH the tail, and eyeR the white of the eye. Instances are filled by position, so
// changing the order of the fields means changing each initialiser as well.
struct FishLook {
    double len, h, hump, blunt;
    Rgb body, belly, fin, mark;
    Tail tail;
    double tailLen, tailH;
    Dorsal dorsal;
    Pattern pattern;
    double eyeR;
    bool analFin;
};

// The eight small fish: each its own outline and pattern so that they differ without colour.
const FishLook kSmallFish[kSmallFishKinds] = {
    // 0: banded clown, rounded fan tail, two white bands
    {62, 36, 0.45, 0.95, hex(0xff7b1c), hex(0xffb26b), hex(0xff8f3a), hex(0xffffff), Tail::Fan, 22, 30,
     Dorsal::Round, Pattern::Bands, 5.2, true},
    // 1: blue tang, yellow forked tail, dark swoosh
    {60, 40, 0.45, 0.7, hex(0x2d6ee6), hex(0x6fa3ff), hex(0xffd23f), hex(0x10245c), Tail::Fork, 22, 32,
     Dorsal::Long, Pattern::Swoosh, 5.0, true},
    // 2: slim yellow striper with two lengthwise stripes
    {76, 26, 0.42, 0.55, hex(0xffd43b), hex(0xfff3b0), hex(0xffc20e), hex(0x1f4e9c), Tail::Fork, 22, 26,
     Dorsal::Small, Pattern::Stripes, 4.2, true},
    // 3: round green puffer with spots
    {54, 44, 0.5, 1.0, hex(0x6cc24a), hex(0xe9f7a8), hex(0x9ad96f), hex(0x2f6b1f), Tail::Round, 14, 20,
     Dorsal::Small, Pattern::Spots, 6.0, false},
    // 4: pink angelfish, tall pointed fins above and below, thin bands
    {46, 36, 0.4, 0.8, hex(0xff6fae), hex(0xffb3d6), hex(0xff8cc0), hex(0xb8336a), Tail::Fan, 16, 24,
     Dorsal::Tall, Pattern::ThinBands, 4.6, true},
    // 5: purple veil-tail with white dots and a sail fin
    {52, 28, 0.45, 0.8, hex(0x8f4fd9), hex(0xc9a6f5), hex(0xc77dff), hex(0xffffff), Tail::Veil, 34, 40,
     Dorsal::Sail, Pattern::Dots, 4.4, true},
    // 6: long teal runner with wavy marks along its back
    {82, 24, 0.45, 0.45, hex(0x3fa7a3), hex(0xe6f6f3), hex(0x4fbab5), hex(0x14514f), Tail::Lunate, 20, 28,
     Dorsal::Small, Pattern::BackWaves, 4.0, true},
    // 7: red round-bellied fancy tail with scales and a double tail
    {48, 38, 0.5, 0.95, hex(0xe63946), hex(0xffa5a5), hex(0xffd6d6), hex(0xa11d2a), Tail::Double, 30, 40,
     Dorsal::Round, Pattern::Scales, 5.6, false},
};

// Only adds the outline to the current path; the caller fills and strokes it. The root is the x of
// the pivot on the body's axis, and any frame other than 0 gets the second pose.
void tailPath(cairo_t* cr, Tail tail, double root, double len, double h, int frame) {
    // the tail swings about its root; the second frame bends it the other way
    cairo_save(cr);
    cairo_translate(cr, root, 0);
    cairo_rotate(cr, rad(frame == 0 ? -6 : 16));
    // Half the height of the tail where it joins the body. For a tail 30 high this is 4.8. The
    // outlines begin at x = -2, in front of the pivot, so that the body painted later covers the
    // joint.
    const double r = h * 0.16;
    cairo_new_sub_path(cr);
    switch (tail) {
        case Tail::Fan:
            cairo_move_to(cr, -2, -r);
            cairo_curve_to(cr, len * 0.4, -h * 0.3, len * 0.8, -h * 0.55, len, -h * 0.45);
            cairo_curve_to(cr, len * 1.1, -h * 0.15, len * 1.1, h * 0.15, len, h * 0.45);
            cairo_curve_to(cr, len * 0.8, h * 0.55, len * 0.4, h * 0.3, -2, r);
            break;
        case Tail::Fork:
            cairo_move_to(cr, -2, -r);
            cairo_curve_to(cr, len * 0.4, -h * 0.25, len * 0.8, -h * 0.5, len * 1.05, -h * 0.5);
            // The rear edge runs in from the tip at 1.05 of the length to a notch at 0.55, which
            // makes the fork.
            cairo_curve_to(cr, len * 0.8, -h * 0.25, len * 0.5, -h * 0.05, len * 0.55, 0);
            cairo_curve_to(cr, len * 0.5, h * 0.05, len * 0.8, h * 0.25, len * 1.05, h * 0.5);
            cairo_curve_to(cr, len * 0.8, h * 0.5, len * 0.4, h * 0.25, -2, r);
            break;
        case Tail::Lunate:
            // The root is narrowed to 0.7 of the usual height, for the thin stalk of a crescent
            // tail.
            cairo_move_to(cr, -2, -r * 0.7);
            cairo_curve_to(cr, len * 0.5, -h * 0.2, len * 0.9, -h * 0.45, len * 1.1, -h * 0.55);
            cairo_curve_to(cr, len * 0.6, -h * 0.2, len * 0.6, h * 0.2, len * 1.1, h * 0.55);
            cairo_curve_to(cr, len * 0.9, h * 0.45, len * 0.5, h * 0.2, -2, r * 0.7);
            break;
        case Tail::Round:
            cairo_move_to(cr, -2, -r);
            cairo_curve_to(cr, len * 0.6, -h * 0.55, len * 1.2, -h * 0.4, len * 1.15, 0);
            cairo_curve_to(cr, len * 1.2, h * 0.4, len * 0.6, h * 0.55, -2, r);
            break;
        case Tail::Veil:
            // The one tail that is not symmetric about the axis: its upper corner is at -0.35 of
            // the height and its lower one at 0.55, so the cloth seems to hang.
            cairo_move_to(cr, -2, -r);
            cairo_curve_to(cr, len * 0.3, -h * 0.5, len * 0.8, -h * 0.6, len * 1.0, -h * 0.35);
            cairo_curve_to(cr, len * 0.85, -h * 0.15, len * 1.05, 0, len * 0.9, h * 0.12);
            cairo_curve_to(cr, len * 1.05, h * 0.3, len * 0.95, h * 0.45, len * 0.8, h * 0.55);
            cairo_curve_to(cr, len * 0.5, h * 0.6, len * 0.3, h * 0.45, -2, r);
            break;
        case Tail::Double:
            cairo_move_to(cr, -2, -r);
            cairo_curve_to(cr, len * 0.3, -h * 0.35, len * 0.7, -h * 0.6, len * 0.95, -h * 0.5);
            // The notch goes in to half the tail's length, deeper than the fork's 0.55, so that
            // the halves look like two separate lobes.
            cairo_curve_to(cr, len * 1.05, -h * 0.35, len * 0.7, -h * 0.1, len * 0.5, 0);
            cairo_curve_to(cr, len * 0.7, h * 0.1, len * 1.05, h * 0.35, len * 0.95, h * 0.5);
            cairo_curve_to(cr, len * 0.7, h * 0.6, len * 0.3, h * 0.35, -2, r);
            break;
    }
    cairo_close_path(cr);
    // cairo does not keep the path in its saved state, so the outline survives this call in its
    // turned position. The caller then strokes it under the untilted transform.
    cairo_restore(cr);
}

/// Fin rays: a few lines from the root across the fin, in the fin's darker shade.
void finRays(cairo_t* cr, const Rgb& fin, double root, double len, int frame) {
    // The pivot and the two angles repeat those in tailPath and have to change together with them,
    // or the rays would drift out of the fin as it swings.
    cairo_save(cr);
    cairo_translate(cr, root, 0);
    cairo_rotate(cr, rad(frame == 0 ? -6 : 16));
    // Five rays start 1.5 apart near the root and spread towards the rear edge. For a tail of
    // length 22 they end at x = 16.5, at heights from -7.04 to 7.04.
    for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, len * 0.15, i * 1.5);
        cairo_line_to(cr, len * 0.75, i * len * 0.16);
    }
    strokePath(cr, fin.darker(0.25).withAlpha(0.7), 1.0);
    cairo_restore(cr);
}

void dorsalPath(cairo_t* cr, const FishLook& f) {
    // top lies one unit inside the highest point of the back, and the fins begin a little lower
    // still. The callers paint the body after the fin, which hides this lower edge. The base runs
    // from 30 % to 78 % of the length, so -12.4 to 17.36 for a body of 62.
    const double a = f.len / 2, top = -f.h / 2 + 1;
    const double x0 = -a + f.len * 0.3, x1 = -a + f.len * 0.78;
    cairo_new_sub_path(cr);
    switch (f.dorsal) {
        case Dorsal::Round:
            cairo_move_to(cr, x0, top + 3);
            cairo_curve_to(cr, x0 + 4, top - f.h * 0.35, x1 - 6, top - f.h * 0.32, x1, top + 4);
            break;
        case Dorsal::Long:
            // The unit offsets in these curves are fixed and do not grow with the body, so a much
            // larger len or h changes how a fin looks in proportion.
            cairo_move_to(cr, x0 - 6, top + 3);
            cairo_curve_to(cr, x0, top - 9, x1, top - 8, x1 + 8, top + 8);
            break;
        case Dorsal::Small:
            cairo_move_to(cr, x0 + 6, top + 2);
            cairo_curve_to(cr, x0 + 12, top - 9, x0 + 20, top - 9, x0 + 26, top + 3);
            break;
        case Dorsal::Tall:
            cairo_move_to(cr, x0 - 2, top + 2);
            cairo_curve_to(cr, x0 + 4, top - 12, x0 + 16, top - 24, x1 + 12, top - 26);
            cairo_curve_to(cr, x1 + 2, top - 10, x1, top, x1, top + 6);
            break;
        case Dorsal::Sail:
            cairo_move_to(cr, x0 - 2, top + 2);
            cairo_curve_to(cr, x0 + 2, top - 16, x1 + 4, top - 18, x1 + 12, top - 6);
            cairo_curve_to(cr, x1 + 6, top, x1 + 2, top + 4, x1, top + 6);
            break;
        case Dorsal::Spiky:
            cairo_move_to(cr, x0, top + 3);
            for (int i = 0; i < 5; ++i) {
                // Each spike takes a fifth of the base, with the tip over its middle and the
                // valley at its end. For the piranha's length of 104 the base is 49.92 wide, so a
                // spike is about 10 wide and rises 12 above top.
                const double x = x0 + (x1 - x0) * (i + 0.5) / 5;
                cairo_line_to(cr, x, top - 12);
                cairo_line_to(cr, x + (x1 - x0) / 10, top + 2);
            }
            break;
    }
    cairo_close_path(cr);
}

void analPath(cairo_t* cr, const FishLook& f) {
    // Just inside the belly line at 0.48 of h, so the body painted afterwards covers the fin's
    // upper edge.
    const double a = f.len / 2, bottom = f.h * 0.46;
    cairo_new_sub_path(cr);
    // The choice hangs on the dorsal shape, not on a field of its own: giving another fish the
    // tall dorsal also gives it the long lower fin.
    if (f.dorsal == Dorsal::Tall) {
        // the angelfish's long lower fin mirrors its top fin
        const double x0 = -a + f.len * 0.35;
        cairo_move_to(cr, x0, bottom - 2);
        cairo_curve_to(cr, x0 + 6, bottom + 12, x0 + 16, bottom + 22, x0 + 38, bottom + 24);
        cairo_curve_to(cr, x0 + 30, bottom + 8, x0 + 30, bottom, x0 + 28, bottom - 6);
    } else {
        const double x0 = -a + f.len * 0.55;
        cairo_move_to(cr, x0, bottom - 2);
        cairo_curve_to(cr, x0 + 3, bottom + 8, x0 + 12, bottom + 9, x0 + 18, bottom - 4);
    }
    cairo_close_path(cr);
}

void patternInBody(cairo_t* cr, const FishLook& f, int kind) {
    // Expects the clip to be set to the body's outline. Several patterns are drawn past the body
    // on purpose and rely on the clip to end them at its edge.
    const double a = f.len / 2, h = f.h;
    const Rgb mark = f.mark;
    switch (f.pattern) {
        case Pattern::Bands:
            for (double fx : {0.3, 0.62}) {
                const double x = -a + f.len * fx;
                // Both edges bulge by 8 towards the tail and run in parallel, 9 units apart. They
                // reach from -h to h, twice the body's height, so the band's ends and their
                // outline fall outside the clip.
                cairo_move_to(cr, x - 3, -h);
                cairo_curve_to(cr, x + 5, -h * 0.3, x + 5, h * 0.3, x - 3, h);
                cairo_line_to(cr, x + 6, h);
                cairo_curve_to(cr, x + 14, h * 0.3, x + 14, -h * 0.3, x + 6, -h);
                cairo_close_path(cr);
                fillOutline(cr, mark, 2.2, hex(0x222222));
            }
            break;
        case Pattern::Swoosh:
            cairo_move_to(cr, -a + f.len * 0.3, -h * 0.18);
            // The tip is put 2 units behind the tail root so that the clip cuts it and the mark
            // seems to run on into the tail.
            cairo_curve_to(cr, -a + f.len * 0.5, -h * 0.5, -a + f.len * 0.8, -h * 0.2, a + 2, -h * 0.05);
            cairo_curve_to(cr, -a + f.len * 0.8, h * 0.05, -a + f.len * 0.5, -h * 0.05, -a + f.len * 0.42,
                           h * 0.12);
            cairo_curve_to(cr, -a + f.len * 0.38, h * 0.05, -a + f.len * 0.3, 0, -a + f.len * 0.3, -h * 0.18);
            cairo_close_path(cr);
            fillPath(cr, mark);
            break;
        case Pattern::Stripes:
            for (double fy : {-0.2, 0.1}) {
                // The stripe starts 18 % behind the nose but is as long as the whole body, so its
                // far end lies beyond the root and is clipped. With h = 26 the upper stripe covers
                // y from -7.4 to -3.
                cairo_rectangle(cr, -a + f.len * 0.18, h * fy - 2.2, f.len, 4.4);
                fillPath(cr, mark);
            }
            break;
        case Pattern::Spots: {
            // The seed depends on the kind and not on the frame, so the spots keep their places
            // while the fish swims. A seed taken from the frame would make them flicker.
            Rng rng(1000 + static_cast<std::uint64_t>(kind));
            for (int i = 0; i < 9; ++i) {
                // The ranges leave out the front 30 % of the body, where eye and gill go, and keep
                // the centres on the back and upper side above the pale belly.
                const double x = rng.range(-a + f.len * 0.3, a - 4), y = rng.range(-h * 0.42, h * 0.1);
                const double r = rng.range(1.8, 3.4);
                ellipsePath(cr, x, y, r, r);
                fillPath(cr, mark);
            }
            break;
        }
        case Pattern::ThinBands:
            for (double fx : {0.42, 0.66}) {
                const double x = -a + f.len * fx;
                cairo_move_to(cr, x, -h);
                cairo_curve_to(cr, x + 4, -h * 0.3, x + 4, h * 0.3, x, h);
                strokePath(cr, mark, 3.0);
            }
            break;
        case Pattern::Dots: {
            // Another base seed than for the spots, again without the frame. These dots have one
            // fixed size and also spread further down the flank.
            Rng rng(2000 + static_cast<std::uint64_t>(kind));
            for (int i = 0; i < 12; ++i) {
                const double x = rng.range(-a + f.len * 0.3, a - 3), y = rng.range(-h * 0.4, h * 0.35);
                ellipsePath(cr, x, y, 1.5, 1.5);
                fillPath(cr, mark);
            }
            break;
        }
        case Pattern::BackWaves:
            for (int i = 0; i < 5; ++i) {
                // Five marks at 0.30, 0.43, 0.56, 0.69 and 0.82 of the length. They start at the
                // top of the back and stop just above the middle line.
                const double x = -a + f.len * (0.3 + i * 0.13);
                cairo_move_to(cr, x, -h * 0.5);
                cairo_curve_to(cr, x + 4, -h * 0.35, x - 2, -h * 0.22, x + 3, -h * 0.06);
                strokePath(cr, mark, 2.2);
            }
            break;
        case Pattern::Scales:
            for (int row = 0; row < 3; ++row) {
                for (int col = 0; col < 5; ++col) {
                    // Odd rows are shifted by 3.2, about half the column step of 6.5, so the
                    // scales overlap like roof tiles. The steps are fixed units, so the number of
                    // rows and columns suits a body of about this size.
                    const double x = -a + f.len * 0.36 + col * 6.5 + (row % 2) * 3.2, y = -h * 0.25 + row * 7;
                    cairo_arc(cr, x, y, 3.4, rad(-70), rad(70));
                    strokePath(cr, mark.withAlpha(0.8), 1.3);
                    // cairo_arc links to the current point with a straight line if there is one.
                    // Emptying the path makes sure that no scale is tied to the one before it.
                    cairo_new_path(cr);
                }
            }
            break;
    }
}

// Paints from back to front: fins and tail, the body over their joints, then gill, side fin, eye
// and mouth on top. The frame changes just two things, the swing of the tail with its rays and the
// angle of the side fin.
void drawFishLocal(cairo_t* cr, const FishLook& f, int kind, int frame) {
    const double a = f.len / 2;
    const double outline = 2.4;
    const Rgb line = f.body.darker(0.55);
    // fins behind the body
    dorsalPath(cr, f);
    fillOutline(cr, f.fin, outline, line);
    if (f.analFin) {
        analPath(cr, f);
        fillOutline(cr, f.fin, outline, line);
    }
    // The pivot sits 3 units inside the end of the body, so no gap opens between body and tail at
    // either angle.
    tailPath(cr, f.tail, a - 3, f.tailLen, f.tailH, frame);
    fillOutline(cr, f.fin, outline, line);
    finRays(cr, f.fin, a - 3, f.tailLen, frame);
    // body with a lighter belly and its pattern
    bodyPath(cr, f.len, f.h, f.hump, f.blunt);
    cairo_save(cr);
    // Keeping the path lets the same outline be the clip and also the shape of the base colour
    // that follows. Everything up to the matching restore is confined to the body.
    cairo_clip_preserve(cr);
    flatGradient(cr, f.body, f.body, -f.h / 2, f.h / 2, 0, line);
    // The belly colour fades in from clear at the axis to solid at h / 2. The rectangle starts at
    // 0.08 of h, where the colour is at 0.08 / 0.5 = 16 % strength, so the change from the body
    // colour stays soft.
    cairo_rectangle(cr, -a, f.h * 0.08, f.len, f.h);
    cairo_pattern_t* belly = cairo_pattern_create_linear(0, 0, 0, f.h / 2);
    cairo_pattern_add_color_stop_rgba(belly, 0, f.belly.r, f.belly.g, f.belly.b, 0);
    cairo_pattern_add_color_stop_rgba(belly, 1, f.belly.r, f.belly.g, f.belly.b, 1);
    cairo_set_source(cr, belly);
    cairo_fill(cr);
    // The context holds its own reference to its source, so the pattern can be released here.
    // Without this call one pattern would leak for every fish drawn.
    cairo_pattern_destroy(belly);
    patternInBody(cr, f, kind);
    gloss(cr, -a + f.len * 0.45, -f.h * 0.3, f.len * 0.3, f.h * 0.14, 0.35);
    cairo_restore(cr);
    // The fills above used up the path, so the outline is built again. It is stroked after the
    // clip is gone: inside the clip the outer half of the line would be lost, and stroked earlier
    // it would be covered by the pattern.
    bodyPath(cr, f.len, f.h, f.hump, f.blunt);
    strokePath(cr, line, outline);
    // gill line, pectoral fin, eye and mouth
    cairo_arc(cr, -a + f.len * 0.05, 0, f.len * 0.24, rad(-40), rad(40));
    strokePath(cr, line.withAlpha(0.6), 1.4);
    cairo_save(cr);
    cairo_translate(cr, -a + f.len * 0.36, f.h * 0.12);
    cairo_rotate(cr, rad(frame == 0 ? 20 : 38));
    // The ellipse is centred 5 units from the pivot, so turning from 20 to 38 degrees swings the
    // fin like a flap instead of spinning it on the spot.
    ellipsePath(cr, 5, 0, 7, 3.6);
    fillOutline(cr, f.fin, 1.6, line);
    cairo_restore(cr);
    eye(cr, -a + f.len * 0.16, -f.h * 0.1, f.eyeR);
    cairo_move_to(cr, -a + 1.5, f.h * 0.1);
    cairo_curve_to(cr, -a + 3, f.h * 0.14, -a + 5, f.h * 0.14, -a + 6, f.h * 0.08);
    strokePath(cr, line, 1.4);
}

// Gives the small fish the signature that inkBounds expects. The kind is used as an index without
// a check and has to be in range already.
void drawSmallFishLocal(cairo_t* cr, int kind, int frame) {
    drawFishLocal(cr, kSmallFish[kind], kind, frame);
}

const Bounds& smallFishBounds(int kind) {
    // Measured on the first call for all kinds together and kept until the program ends, so the
    // returned reference stays valid. The language guarantees that this initialisation runs once,
    // even with several threads.
    static const std::vector<Bounds> bounds = [] {
        std::vector<Bounds> b;
        for (int k = 0; k < kSmallFishKinds; ++k) b.push_back(inkBounds(drawSmallFishLocal, k));
        return b;
    }();
    return bounds[static_cast<size_t>(kind)];
}

// The fish pictures are the hook's catch rectangles, so their sizes stay as the game was
// balanced on: 1.25 times as wide as the fish's envelope. Drawn to scale in the middle of its
// picture, the fish shows true to shape on a 5:3 screen.
constexpr double kCatchWidth = 1.25;

// Every small fish as large as fits its envelope in design units: slim ones are long, round
// ones tall, all of about the same weight on screen; the tall-finned ones get more height.
constexpr double kSmallFishEnvelope[kSmallFishKinds][2] = {{80, 50}, {80, 50}, {82, 50}, {76, 54},
                                                           {76, 64}, {80, 54}, {82, 48}, {80, 52}};

}  // namespace

// A kind outside the table is drawn as the nearest valid one: -1 becomes 0. As the bounds cover
// both poses, the two frames get the same scale and position, so the body stays still while the
// tail moves.
void drawSmallFish(cairo_t* cr, int kind, int frame, double x, double y, double w, double h) {
    const int k = std::clamp(kind, 0, kSmallFishKinds - 1);
    const Bounds& b = smallFishBounds(k);
    cairo_save(cr);
    fitInto(cr, b.x0, b.y0, b.x1, b.y1, x, y, w, h);
    drawFishLocal(cr, kSmallFish[k], k, frame);
    cairo_restore(cr);
}

void smallFishSize(int kind, int& width, int& height) {
    const int k = std::clamp(kind, 0, kSmallFishKinds - 1);
    const Bounds& b = smallFishBounds(k);
    const double s = envelopeScale(b, kSmallFishEnvelope[k][0], kSmallFishEnvelope[k][1]);
    // The 2 makes room for the one-pixel margin that the frame pictures leave on each side. A fish
    // that fills an 80 wide envelope gives (80 + 2) × 1.25 = 102.5, rounded up to 103. The extra
    // quarter is empty space at the sides, as the height limits the scale when the fish is drawn.
    width = static_cast<int>(std::ceil(((b.x1 - b.x0) * s + 2) * kCatchWidth));
    height = static_cast<int>(std::ceil((b.y1 - b.y0) * s + 2));
}

// Draws the first pose one pixel in from the edges, which matches the 2 that smallFishSize adds. A
// different margin here would change the fish's scale against its planned envelope.
void pictureFishFrame1(Canvas& c, int kind) {
    drawSmallFish(c.cr(), kind, 0, 1, 1, c.width() - 2, c.height() - 2);
}
void pictureFishFrame2(Canvas& c, int kind) {
    drawSmallFish(c.cr(), kind, 1, 1, 1, c.width() - 2, c.height() - 2);
}
// The resting pose with a wider margin of 3 pixels. It takes its scale from the canvas alone, so
// an icon may have any size that is larger than its margins.
void pictureFishIcon(Canvas& c, int kind) {
    drawSmallFish(c.cr(), kind, 0, 3, 3, c.width() - 6, c.height() - 6);
}

namespace {

// Big fish: dark, toothy and spiky so that they read as trouble at once.
void bigShark(cairo_t* cr, int frame) {
    // Each big fish is written out in its own local units, facing left, and uses the frame for
    // nothing but the tail. The scale follows from measured bounds, so coordinates may be chosen
    // freely, but a part that sticks out further makes the whole fish smaller.
    const Rgb body = hex(0x5d7285), line = hex(0x1f2a36), belly = hex(0xe8eef2);
    // dorsal and tail behind the body
    polygonPath(cr, {{-10, -24}, {12, -62}, {22, -60}, {28, -22}});
    fillOutline(cr, body.darker(0.15), 3, line);
    cairo_save(cr);
    // The body is 150 long and ends at 75, so the pivot at 70 puts the joint under the body. The
    // tail is lopsided, with the upper tip at -52 and the lower at 32, which is why it does not
    // come from tailPath.
    cairo_translate(cr, 70, 0);
    cairo_rotate(cr, rad(frame == 0 ? -5 : 14));
    cairo_move_to(cr, -4, -9);
    cairo_curve_to(cr, 12, -20, 26, -40, 40, -52);
    cairo_curve_to(cr, 36, -20, 30, -5, 24, 2);
    cairo_curve_to(cr, 30, 10, 34, 22, 34, 32);
    cairo_curve_to(cr, 20, 22, 10, 14, -4, 9);
    cairo_close_path(cr);
    fillOutline(cr, body.darker(0.1), 3, line);
    cairo_restore(cr);
    polygonPath(cr, {{30, 18}, {44, 34}, {46, 16}});
    fillOutline(cr, body.darker(0.1), 2.5, line);
    bodyPath(cr, 150, 56, 0.42, 0.55, 0.16);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    fillPath(cr, body);
    // The belly shape reaches to ±80, past the body's ±75, and leaves it to the clip to cut it
    // along the outline.
    cairo_move_to(cr, -80, 6);
    cairo_curve_to(cr, -40, 2, 20, 4, 80, 0);
    cairo_line_to(cr, 80, 40);
    cairo_line_to(cr, -80, 40);
    cairo_close_path(cr);
    fillPath(cr, belly);
    gloss(cr, -20, -18, 50, 8, 0.25);
    cairo_restore(cr);
    // Has to repeat the numbers of the first bodyPath call exactly, or the outline would no longer
    // match the filled body.
    bodyPath(cr, 150, 56, 0.42, 0.55, 0.16);
    strokePath(cr, line, 3);
    // gill slits
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, -38 + i * 6, -8);
        cairo_curve_to(cr, -36 + i * 6, -2, -36 + i * 6, 4, -38 + i * 6, 10);
        strokePath(cr, line, 2);
    }
    // pectoral fin
    polygonPath(cr, {{-30, 14}, {-14, 42}, {-6, 40}, {-12, 14}});
    fillOutline(cr, body.darker(0.2), 2.5, line);
    // open toothy mouth
    cairo_move_to(cr, -74, 8);
    cairo_curve_to(cr, -66, 20, -54, 22, -44, 14);
    cairo_curve_to(cr, -54, 12, -64, 10, -74, 8);
    cairo_close_path(cr);
    fillOutline(cr, hex(0x8b1e2d), 2, line);
    teeth(cr, -72, 9, -46, 13, 6, 4.5, 1);
    eye(cr, -52, -10, 6.5, true);
}

void bigPiranha(cairo_t* cr, int frame) {
    const Rgb back = hex(0x4c5a55), red = hex(0xc0392b), line = hex(0x1a1f1d);
    // This look only feeds dorsalPath and analPath. Body and tail are drawn below from repeated
    // literals, so a new length, height, hump or bluntness has to be entered in all of these
    // places to keep the fins attached.
    FishLook f{104,
               76,
               0.4,
               1.0,
               back,
               red,
               back.darker(0.1),
               back,
               Tail::Fork,
               34,
               50,
               Dorsal::Spiky,
               Pattern::Spots,
               7,
               true};
    dorsalPath(cr, f);
    fillOutline(cr, back.darker(0.15), 3, line);
    analPath(cr, f);
    fillOutline(cr, red.darker(0.2), 3, line);
    tailPath(cr, Tail::Fork, 49, 34, 50, frame);
    fillOutline(cr, back.darker(0.1), 3, line);
    bodyPath(cr, 104, 76, 0.4, 1.0);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    fillPath(cr, back);
    cairo_rectangle(cr, -60, 6, 120, 50);
    fillPath(cr, red);
    Rng rng(77);
    for (int i = 0; i < 14; ++i) {
        // The centres go no lower than 4 and the radius is 2, so the speckles end at 6, where the
        // red belly begins.
        const double x = rng.range(-20, 45), y = rng.range(-34, 4);
        ellipsePath(cr, x, y, 2, 2);
        fillPath(cr, hex(0xa7b8b0, 0.7));
    }
    gloss(cr, -5, -24, 36, 9, 0.2);
    cairo_restore(cr);
    bodyPath(cr, 104, 76, 0.4, 1.0);
    strokePath(cr, line, 3);
    // jutting lower jaw with big teeth
    cairo_move_to(cr, -54, 4);
    cairo_curve_to(cr, -58, 20, -46, 28, -30, 22);
    cairo_curve_to(cr, -36, 14, -44, 8, -54, 4);
    cairo_close_path(cr);
    fillOutline(cr, hex(0x6e1010), 2.5, line);
    // The first row rises from the lower jaw and the second hangs from the upper one. They are
    // painted after the jaw, so the teeth lie over the dark mouth.
    teeth(cr, -54, 5, -32, 18, 4, 7, -1);
    teeth(cr, -52, 3, -30, 10, 4, 6, 1);
    eye(cr, -30, -14, 8, true);
}

void bigAngler(cairo_t* cr, int frame) {
    const Rgb body = hex(0x43305a), line = hex(0x150d1f);
    // lure on a stalk with a glowing bulb
    glow(cr, -52, -62, 18, hex(0xfff3a0, 0.8));
    // The stalk ends at the bulb's centre and the bulb is painted over that end. Glow and bulb
    // count in the measured bounds, so moving the lure away from the body shrinks the fish in its
    // picture.
    cairo_move_to(cr, -10, -38);
    cairo_curve_to(cr, -20, -70, -44, -76, -52, -62);
    strokePath(cr, line, 3);
    ellipsePath(cr, -52, -62, 6.5, 6.5);
    fillOutline(cr, hex(0xfff176), 2, hex(0xb38f00));
    tailPath(cr, Tail::Fan, 44, 30, 46, frame);
    fillOutline(cr, body.darker(0.15), 3, line);
    polygonPath(cr, {{10, -36}, {20, -50}, {26, -38}, {34, -46}, {38, -30}});
    fillOutline(cr, body.darker(0.15), 2.5, line);
    bodyPath(cr, 96, 84, 0.35, 1.0, 0.16);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    fillPath(cr, body);
    Rng rng(31);
    for (int i = 0; i < 10; ++i) {
        ellipsePath(cr, rng.range(-20, 40), rng.range(-30, 30), 2.4, 2.4);
        fillPath(cr, hex(0x6d5a86, 0.8));
    }
    cairo_restore(cr);
    bodyPath(cr, 96, 84, 0.35, 1.0, 0.16);
    strokePath(cr, line, 3);
    // the huge mouth of needle teeth
    cairo_move_to(cr, -50, -6);
    cairo_curve_to(cr, -40, 4, -18, 10, -4, 6);
    cairo_curve_to(cr, -10, 30, -40, 34, -50, 14);
    cairo_close_path(cr);
    fillOutline(cr, hex(0x220a12), 2.5, line);
    // Seven teeth hang from the upper lip and six stand on the lower one. The uneven counts keep
    // the two rows from lining up point to point.
    teeth(cr, -48, -4, -6, 7, 7, 8, 1);
    teeth(cr, -46, 18, -10, 16, 6, 8, -1);
    eye(cr, -20, -22, 8, true);
}

void bigBarracuda(cairo_t* cr, int frame) {
    const Rgb body = hex(0x5f6e52), line = hex(0x1b2116), belly = hex(0xd9dfc9);
    // The body ends at 76, so the pivot at 74 is covered by the body painted later.
    tailPath(cr, Tail::Fork, 74, 34, 46, frame);
    fillOutline(cr, body.darker(0.15), 3, line);
    polygonPath(cr, {{0, -14}, {10, -30}, {22, -14}});
    fillOutline(cr, body.darker(0.2), 2.5, line);
    polygonPath(cr, {{42, -8}, {50, -20}, {58, -7}});
    fillOutline(cr, body.darker(0.2), 2.5, line);
    polygonPath(cr, {{40, 8}, {50, 20}, {58, 7}});
    fillOutline(cr, body.darker(0.2), 2.5, line);
    cairo_new_sub_path(cr);
    // This long outline does not come from bodyPath. It is written out twice, here for fill and
    // clip and again below for the stroke, and both copies must stay the same.
    cairo_move_to(cr, -86, 2);
    cairo_curve_to(cr, -70, -10, -40, -17, 0, -17);
    cairo_curve_to(cr, 40, -17, 64, -8, 76, -6);
    cairo_line_to(cr, 76, 6);
    cairo_curve_to(cr, 60, 10, 40, 16, 0, 16);
    cairo_curve_to(cr, -40, 16, -70, 12, -86, 2);
    cairo_close_path(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    fillPath(cr, body);
    cairo_rectangle(cr, -90, 4, 180, 20);
    fillPath(cr, belly);
    for (int i = 0; i < 7; ++i) {
        // Seven chevrons from x = -30 to 54, pointing towards the tail. They start just above the
        // back, where the clip trims them, and stop at y = 4, where the pale belly begins.
        const double x = -30 + i * 14;
        cairo_move_to(cr, x, -18);
        cairo_line_to(cr, x + 6, -6);
        cairo_line_to(cr, x, 4);
        strokePath(cr, hex(0x2b3324), 3);
    }
    cairo_restore(cr);
    cairo_move_to(cr, -86, 2);
    cairo_curve_to(cr, -70, -10, -40, -17, 0, -17);
    cairo_curve_to(cr, 40, -17, 64, -8, 76, -6);
    cairo_line_to(cr, 76, 6);
    cairo_curve_to(cr, 60, 10, 40, 16, 0, 16);
    cairo_curve_to(cr, -40, 16, -70, 12, -86, 2);
    cairo_close_path(cr);
    strokePath(cr, line, 3);
    cairo_move_to(cr, -86, 2);
    cairo_line_to(cr, -56, 4);
    strokePath(cr, line, 2);
    teeth(cr, -84, 2, -58, 4, 6, 4.5, 1);
    teeth(cr, -82, 3, -60, 5, 5, 4, -1);
    eye(cr, -54, -6, 5.5, true);
}

void bigSpiky(cairo_t* cr, int frame) {
    const Rgb body = hex(0x8a6a4a), line = hex(0x2a1c10), belly = hex(0xe9d8a6);
    tailPath(cr, Tail::Fan, 44, 24, 36, frame);
    fillOutline(cr, body.darker(0.15), 3, line);
    // spines all round the puffed body
    for (int i = 0; i < 22; ++i) {
        // 22 spines are 16.4 degrees apart. The shift of 0.1 radians puts the first one near
        // (61.7, 5.8) at its tip, slightly off the axis of the tail.
        const double a = i * 2 * kPi / 22 + 0.1;
        // The base lies on a 44 × 40 ellipse inside the 46 × 42 body, which is painted afterwards
        // and hides it. The tips lie on a 62 × 58 ellipse, 16 beyond the body.
        const double bx = std::cos(a) * 44, by = std::sin(a) * 40;
        const double tx = std::cos(a) * 62, ty = std::sin(a) * 58;
        // A vector of about 4 units across the spine's direction. It is added on one side and
        // subtracted on the other, so the base is about 8 wide.
        const double nx = -std::sin(a) * 4, ny = std::cos(a) * 4;
        polygonPath(cr, {{bx + nx, by + ny}, {tx, ty}, {bx - nx, by - ny}});
        fillOutline(cr, hex(0xf2e3c6), 2, line);
    }
    ellipsePath(cr, 0, 0, 46, 42);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    fillPath(cr, body);
    ellipsePath(cr, 0, 30, 50, 26);
    fillPath(cr, belly);
    Rng rng(55);
    for (int i = 0; i < 12; ++i) {
        ellipsePath(cr, rng.range(-30, 36), rng.range(-34, 8), 3, 3);
        fillPath(cr, hex(0x4a3422, 0.8));
    }
    gloss(cr, -6, -24, 26, 10, 0.25);
    cairo_restore(cr);
    ellipsePath(cr, 0, 0, 46, 42);
    strokePath(cr, line, 3);
    // grumpy mouth with teeth
    cairo_move_to(cr, -46, 8);
    cairo_curve_to(cr, -40, 2, -30, 2, -26, 10);
    cairo_curve_to(cr, -32, 18, -42, 18, -46, 8);
    cairo_close_path(cr);
    fillOutline(cr, hex(0x5c1010), 2, line);
    teeth(cr, -45, 7, -28, 8, 3, 4, 1);
    eye(cr, -24, -12, 8, true);
}

void bigSwordfish(cairo_t* cr, int frame) {
    const Rgb body = hex(0x2c3f6b), line = hex(0x0c1428), belly = hex(0xc9d3e6);
    tailPath(cr, Tail::Lunate, 66, 30, 60, frame);
    fillOutline(cr, body.darker(0.15), 3, line);
    polygonPath(cr, {{-34, -16}, {-26, -48}, {-6, -44}, {6, -18}});
    fillOutline(cr, body.darker(0.2), 3, line);
    // the sword
    polygonPath(cr, {{-60, -6}, {-104, -1}, {-60, 2}});
    // The sword is painted before the body. Its base at x = -60 lies behind the nose at -68, so
    // the head covers the joint.
    fillOutline(cr, hex(0x8796b5), 2, line);
    bodyPath(cr, 136, 40, 0.38, 0.5, 0.14);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    fillPath(cr, body);
    cairo_rectangle(cr, -70, 4, 140, 30);
    fillPath(cr, belly);
    gloss(cr, -10, -12, 44, 6, 0.25);
    cairo_restore(cr);
    bodyPath(cr, 136, 40, 0.38, 0.5, 0.14);
    strokePath(cr, line, 3);
    polygonPath(cr, {{-30, 8}, {-16, 30}, {-10, 26}, {-14, 8}});
    fillOutline(cr, body.darker(0.2), 2.5, line);
    cairo_move_to(cr, -66, 6);
    cairo_line_to(cr, -48, 8);
    strokePath(cr, line, 2);
    teeth(cr, -64, 6, -50, 8, 3, 3.5, 1);
    eye(cr, -46, -6, 6, true);
}

// Big fish are numbered from 1, unlike the small ones, which start at 0. Entry 0 is therefore kind
// 1, and changing the order here changes which fish a kind shows.
void (*const kBigFish[kBigFishKinds])(cairo_t*, int) = {bigShark,     bigPiranha, bigAngler,
                                                        bigBarracuda, bigSpiky,   bigSwordfish};

void drawBigFishLocal(cairo_t* cr, int kind, int frame) {
    // Expects a kind from 1 to kBigFishKinds. There is no check here because the callers either
    // clamp the number or loop over exactly that range.
    kBigFish[kind - 1](cr, frame);
}

const Bounds& bigFishBounds(int kind) {
    // Works like the cache for the small fish, but is filled from kind 1 upwards. Entry 0 belongs
    // to kind 1, hence the minus one on return.
    static const std::vector<Bounds> bounds = [] {
        std::vector<Bounds> b;
        for (int k = 1; k <= kBigFishKinds; ++k) b.push_back(inkBounds(drawBigFishLocal, k));
        return b;
    }();
    return bounds[static_cast<size_t>(kind - 1)];
}

// Big fish fill a larger envelope: they should look like trouble next to the small ones.
constexpr double kBigFishW = 172, kBigFishH = 104;

}  // namespace

void drawBigFish(cairo_t* cr, int kind, int frame, double x, double y, double w, double h) {
    // A kind of 0 or less is drawn as the first big fish, and one past the end as the last.
    const int k = std::clamp(kind, 1, kBigFishKinds);
    const Bounds& b = bigFishBounds(k);
    cairo_save(cr);
    fitInto(cr, b.x0, b.y0, b.x1, b.y1, x, y, w, h);
    drawBigFishLocal(cr, k, frame);
    cairo_restore(cr);
}

void bigFishSize(int kind, int& width, int& height) {
    const Bounds& b = bigFishBounds(std::clamp(kind, 1, kBigFishKinds));
    const double s = envelopeScale(b, kBigFishW, kBigFishH);
    // The same margin and catch width as for the small fish. One that is limited by the width of
    // its envelope gives (172 + 2) × 1.25 = 217.5, rounded up to 218.
    width = static_cast<int>(std::ceil(((b.x1 - b.x0) * s + 2) * kCatchWidth));
    height = static_cast<int>(std::ceil((b.y1 - b.y0) * s + 2));
}

// The margin of one pixel on each side belongs to the 2 that bigFishSize adds, so both have to
// change together.
void pictureBigFishFrame1(Canvas& c, int kind) {
    drawBigFish(c.cr(), kind, 0, 1, 1, c.width() - 2, c.height() - 2);
}
void pictureBigFishFrame2(Canvas& c, int kind) {
    drawBigFish(c.cr(), kind, 1, 1, 1, c.width() - 2, c.height() - 2);
}

namespace {

void junkBoot(cairo_t* cr) {
    const Rgb leather = hex(0x8b5a2b), line = hex(0x3b220c);
    // shaft and foot of an old boot, toe to the left
    cairo_move_to(cr, 20, -34);
    cairo_line_to(cr, 20, 14);
    cairo_line_to(cr, 28, 26);
    cairo_line_to(cr, -24, 26);
    cairo_curve_to(cr, -36, 26, -36, 10, -26, 6);
    cairo_curve_to(cr, -14, 2, -6, 0, -4, -8);
    cairo_line_to(cr, -4, -34);
    cairo_close_path(cr);
    fillOutline(cr, leather, 3, line);
    // The cuff and then the sole are laid over the leather shape and hide its upper and lower
    // edge, so the order of these fills matters.
    cairo_rectangle(cr, -6, -38, 28, 8);
    flat(cr, leather.darker(0.2), 2.5);
    cairo_rectangle(cr, -37, 24, 67, 7);
    flat(cr, hex(0x3a3a3a), 2.5);
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, -4, -20 + i * 8);
        cairo_line_to(cr, 8, -16 + i * 8);
        strokePath(cr, hex(0xe8d5a8), 2);
    }
    ellipsePath(cr, 10, 10, 4, 3);
    fillPath(cr, hex(0x2a1608));
    cairo_move_to(cr, -22, 12);
    cairo_curve_to(cr, -18, 10, -14, 12, -12, 10);
    strokePath(cr, leather.lighter(0.3), 2);
}

void junkCan(cairo_t* cr) {
    const Rgb tin = hex(0xb8c2cc), line = hex(0x414b55);
    cairo_save(cr);
    // Tilts the can with all its parts, which are drawn upright below. The torn lid turns along
    // with the tin.
    cairo_rotate(cr, rad(-12));
    cairo_rectangle(cr, -18, -26, 36, 54);
    flatGradient(cr, tin.lighter(0.3), tin.darker(0.1), -26, 28, 3, line);
    cairo_rectangle(cr, -18, -10, 36, 22);
    fillOutline(cr, hex(0xd62828), 2, hex(0x7a1010));
    cairo_move_to(cr, -8, 1);
    cairo_line_to(cr, 8, 1);
    strokePath(cr, hex(0xffffff), 3);
    for (double y : {-20.0, 20.0}) {
        cairo_move_to(cr, -18, y);
        cairo_line_to(cr, 18, y);
        strokePath(cr, line.withAlpha(0.5), 1.5);
    }
    // A flat ellipse centred on the can's lower edge and as wide as the can. Painted over the
    // body, it turns the straight edge into a round base.
    ellipsePath(cr, 0, 28, 18, 5);
    flat(cr, tin.darker(0.1), 2.5);
    // the torn lid bent up
    cairo_move_to(cr, -16, -28);
    cairo_curve_to(cr, -14, -44, 10, -46, 16, -36);
    cairo_line_to(cr, 10, -28);
    cairo_close_path(cr);
    flat(cr, tin.lighter(0.2), 2.5);
    cairo_restore(cr);
}

void junkBottle(cairo_t* cr) {
    const Rgb glass = hex(0x4caf50, 0.85), line = hex(0x1b5e20);
    cairo_save(cr);
    // The bottle is drawn standing and tipped 35 degrees anticlockwise as a whole, so its neck
    // points to the upper left.
    cairo_rotate(cr, rad(-35));
    cairo_move_to(cr, -5, -38);
    cairo_line_to(cr, 5, -38);
    cairo_line_to(cr, 5, -22);
    cairo_curve_to(cr, 5, -14, 14, -12, 14, -2);
    cairo_line_to(cr, 14, 30);
    cairo_curve_to(cr, 14, 34, 10, 36, 0, 36);
    cairo_curve_to(cr, -10, 36, -14, 34, -14, 30);
    cairo_line_to(cr, -14, -2);
    cairo_curve_to(cr, -14, -12, -5, -14, -5, -22);
    cairo_close_path(cr);
    fillOutline(cr, glass, 3, line);
    cairo_rectangle(cr, -6, -46, 12, 10);
    flat(cr, hex(0xc49a6c), 2.5);
    cairo_rectangle(cr, -11, 4, 22, 16);
    fillOutline(cr, hex(0xfff3d6), 2, hex(0x8d7b5a));
    cairo_move_to(cr, -8, -4);
    cairo_line_to(cr, -8, 26);
    strokePath(cr, hex(0xffffff, 0.6), 3);
    cairo_restore(cr);
}

void junkTyre(cairo_t* cr) {
    const Rgb rubber = hex(0x2f2f36), line = hex(0x0d0d10);
    ellipsePath(cr, 0, 0, 34, 34);
    fillOutline(cr, rubber, 3, line);
    for (int i = 0; i < 16; ++i) {
        // Sixteen tread marks, one every 22.5 degrees. The outer end is turned 0.15 radians
        // further than the inner one, which gives the slanted profile, and stops at 33, just
        // inside the tyre's radius of 34.
        const double a = i * kPi / 8;
        cairo_move_to(cr, std::cos(a) * 26, std::sin(a) * 26);
        cairo_line_to(cr, std::cos(a + 0.15) * 33, std::sin(a + 0.15) * 33);
        strokePath(cr, hex(0x55555e), 3);
    }
    ellipsePath(cr, 0, 0, 17, 17);
    fillOutline(cr, hex(0x9aa3ad), 3, line);
    ellipsePath(cr, 0, 0, 7, 7);
    fillOutline(cr, hex(0x5b636b), 2, line);
    for (int i = 0; i < 5; ++i) {
        const double a = i * 2 * kPi / 5;
        // The bolts sit at radius 12, between the hub cap at 7 and the rim at 17.
        ellipsePath(cr, std::cos(a) * 12, std::sin(a) * 12, 1.8, 1.8);
        fillPath(cr, hex(0x3a3f44));
    }
    // With y down, angles from 180 to 270 degrees are the upper left quarter, so this arc is a
    // highlight on that side.
    cairo_arc(cr, 0, 0, 30, rad(200), rad(250));
    strokePath(cr, hex(0xffffff, 0.25), 3);
}

}  // namespace

void drawJunk(cairo_t* cr, int kind, double x, double y, double w, double h) {
    // Pairs a drawing with the local box that fitInto scales. Unlike the fish, these boxes are
    // written by hand and not measured, so a change to the art needs a matching change to its box.
    struct Shape {
        void (*draw)(cairo_t*);
        double x0, y0, x1, y1;
    };
    static const Shape shapes[4] = {{junkBoot, -40, -40, 32, 34},
                                    {junkCan, -26, -44, 26, 38},
                                    {junkBottle, -32, -36, 32, 36},
                                    {junkTyre, -37, -37, 37, 37}};
    // Kinds run from 1 to 4 and are clamped, then shifted to the table's index, so 0 gives the
    // boot and 9 the tyre.
    const Shape& s = shapes[std::clamp(kind, 1, 4) - 1];
    cairo_save(cr);
    fitInto(cr, s.x0, s.y0, s.x1, s.y1, x, y, w, h);
    s.draw(cr);
    cairo_restore(cr);
}

void pictureJunk(Canvas& c, int kind) {
    drawJunk(c.cr(), kind, 2, 2, c.width() - 4, c.height() - 4);
}

// Here r is the radius of the iron ball alone. Neck, fuse and spark reach further: the glow ends
// about 1.95 r to the right of the centre and 2.23 r above it, so a caller has to leave room
// there.
void drawBombShape(cairo_t* cr, double cx, double cy, double r) {
    const Rgb line = hex(0x0b0b14), iron = hex(0x2b2d42);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // All the art is drawn for a ball of radius 22, so a ball of 44 doubles everything, outlines
    // included.
    cairo_scale(cr, r / 22, r / 22);
    // the brass-rimmed neck, tilted up and right, and the fuse curling out of it
    cairo_save(cr);
    // The neck is drawn upright above the ball and turned 40 degrees to the right about the ball's
    // centre. The ball is painted later and covers the lower end.
    cairo_rotate(cr, rad(40));
    roundRectPath(cr, -7, -29, 14, 10, 2.5);
    flatGradient(cr, hex(0x8d8f9e), hex(0x4b4b5a), -29, -19, 2, line);
    cairo_rectangle(cr, -8, -31, 16, 4);
    flat(cr, hex(0xc9a227), 1.5);
    cairo_restore(cr);
    cairo_move_to(cr, 17, -21);
    cairo_curve_to(cr, 22, -31, 31, -27, 30, -36);
    // A fuse is an open line without an area to fill, so its outline is a wide dark stroke with a
    // narrower light one on top. 4.6 against 2.6 leaves an edge of 1 on each side.
    strokePath(cr, hex(0x3e2a1b), 4.6);
    cairo_move_to(cr, 17, -21);
    cairo_curve_to(cr, 22, -31, 31, -27, 30, -36);
    strokePath(cr, hex(0xc8a46e), 2.6);
    // the iron ball: dark, with a rim light and a bright highlight
    ellipsePath(cr, 0, 0, 22, 22);
    // The inner circle is set off to the upper left, which puts the light there. The outer circle
    // of 23 is larger than the ball's 22, so the gradient spans the whole disc.
    cairo_pattern_t* ball = cairo_pattern_create_radial(-7, -8, 2, 0, 0, 23);
    cairo_pattern_add_color_stop_rgba(ball, 0, 0.42, 0.44, 0.55, 1);
    cairo_pattern_add_color_stop_rgba(ball, 0.55, iron.r, iron.g, iron.b, 1);
    cairo_pattern_add_color_stop_rgba(ball, 1, 0.06, 0.06, 0.1, 1);
    cairo_set_source(cr, ball);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(ball);
    setColor(cr, line);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 18, rad(20), rad(110));
    strokePath(cr, hex(0x8ea0c8, 0.45), 2.2);
    gloss(cr, -6, -10, 10, 6, 0.55);
    ellipsePath(cr, -9, -11, 3.2, 2.4);
    fillPath(cr, hex(0xffffff, 0.85));
    // the spark at the fuse's end: a hot glow, a white-gold star and flying sparks
    const double sx = 30, sy = -36;
    glow(cr, sx, sy, 13, hex(0xff9f1c, 0.85));
    glow(cr, sx, sy, 7, hex(0xfff3b0, 1.0));
    starPath(cr, sx, sy, 9, 3, 6, 15);
    fillOutline(cr, hex(0xfff8d6), 1.1, hex(0xff8c00));
    starPath(cr, sx, sy, 5, 2, 4, 45);
    fillPath(cr, hex(0xffffff));
    const double bits[5][3] = {{-9, -6, 1.6}, {8, -8, 1.4}, {10, 5, 1.3}, {-6, 9, 1.2}, {0, -12, 1.5}};
    // Each entry holds the offset from the spark's centre in x and y and then the radius of the
    // flying spark.
    for (const auto& b : bits) {
        ellipsePath(cr, sx + b[0], sy + b[1], b[2], b[2]);
        fillPath(cr, hex(0xffd166));
    }
    cairo_restore(cr);
}

void pictureBomb(Canvas& c, int) {
    // the ball sits low and left: the fuse and its spark reach the top right corner
    const double r = std::min(c.width(), c.height()) * 0.28;
    // On a 100 × 100 canvas the radius is 28 and the centre (40, 65). The spark then lies near
    // (78, 19) and its glow ends near 95 to the right and 3 from the top, so it stays inside the
    // picture.
    drawBombShape(c.cr(), c.width() * 0.4, c.height() * 0.65, r);
}

void pictureBubble(Canvas& c, int) {
    cairo_t* cr = c.cr();
    // The radius stops one pixel short of the nearest edge to leave room for the outline around
    // the bubble. On a canvas that is not square the bubble stays round and is centred.
    const double cx = c.width() / 2.0, cy = c.height() / 2.0, r = std::min(c.width(), c.height()) / 2.0 - 1;
    ellipsePath(cr, cx, cy, r, r);
    fillOutline(cr, hex(0xbfe9ff, 0.35), 1.3, hex(0xffffff, 0.85));
    ellipsePath(cr, cx - r * 0.3, cy - r * 0.34, r * 0.28, r * 0.2);
    fillPath(cr, hex(0xffffff, 0.9));
}

// The boat and its crew share one frame: the boat's pixels, y up from its bottom edge, with the
// character centred at (100.36, 126.78) and the rod held at (86.25, 74.9) with anchor (0.8, 0.2).
namespace {
constexpr double kBoatW = 260, kBoatH = 120;
constexpr double kHeroX = 100.36, kHeroY = 126.78;
constexpr double kRodX = 86.25, kRodY = 74.9;
constexpr double kGunwale = 78;  // top of the hull, boat pixels from the bottom
// heroPixel works with this size, so the fisherman's pictures have to be 90 × 120 for hands and
// seat to meet rod and hull.
constexpr int kHeroW = 90, kHeroH = 120;

// The line starts at these design points; the boat stands at (463.04, 490), anchor (0.5, 0.25),
// drawn 0.8 wide.
constexpr double kBoatDesignX = 463.04, kBoatDesignY = 490, kBoatScaleX = 0.8;
// The first row is the upper end of the line for the ordinary rod, the second for rod 2. Moving a
// point changes the size and slope of that rod's picture, because rodGeometry starts from here.
constexpr double kLineTop[2][2] = {{310, 608}, {322, 667}};

/// Boat-pixel point (y up) → hero-picture pixel (y down).
Pt heroPixel(double bx, double by) {
    // The fisherman's picture begins 55.36 right of the boat's left edge and its bottom edge is
    // 66.78 up. A boat point (77.9, 81.0) thus becomes (22.54, 105.78), counted down from the
    // picture's top.
    return {bx - (kHeroX - kHeroW / 2.0), kHeroH - (by - (kHeroY - kHeroH / 2.0))};
}
}  // namespace

RodGeometry rodGeometry(int which) {
    // Rod 2 uses the second row of kLineTop, and any other number falls back to the first.
    const int i = which == 2 ? 1 : 0;
    // Turns the design point into boat pixels: relative to the boat's anchor, with x divided by
    // the boat's 0.8 width scale and y taken as it is. For the first rod this gives 130 - 191.3 =
    // -61.3 and 30 + 118 = 148, so the tip is left of the boat and above it.
    const double tipBoatX = kBoatW * 0.5 + (kLineTop[i][0] - kBoatDesignX) / kBoatScaleX;
    const double tipBoatY = kBoatH * 0.25 + (kLineTop[i][1] - kBoatDesignY);
    const double offX = tipBoatX - kRodX, offY = tipBoatY - kRodY;
    // the tip sits 4 px inside the top-left corner: 0.8·w + offX = 4 and 0.2·h + offY = h − 4
    RodGeometry g{};
    g.width = static_cast<int>(std::ceil((4 - offX) / 0.8));
    // Solved from the equations above. The first rod has offsets -147.55 and 73.1, which gives 190
    // × 97 pixels with the tip at (4.45, 92.5), y up. Rounding up moves the tip slightly further
    // in and never closer to the edge.
    g.height = static_cast<int>(std::ceil((offY + 4) / 0.8));
    const double ax = 0.8 * g.width, ay = 0.2 * g.height;
    g.tipX = ax + offX;
    g.tipY = ay + offY;
    // The butt is placed on the line from tip to anchor, a fifth of that distance beyond the
    // anchor, so the rod stays straight and the anchor lies at one sixth of its length.
    g.buttX = ax - (g.tipX - ax) * 0.2;
    g.buttY = ay - (g.tipY - ay) * 0.2;
    return g;
}

void rodSize(int which, int& width, int& height) {
    // Uses the same geometry as pictureRod. The canvas has to be made with this size, or the tip
    // would not land where the line starts.
    const RodGeometry g = rodGeometry(which);
    width = g.width;
    height = g.height;
}

void pictureBoat(Canvas& c, int) {
    cairo_t* cr = c.cr();
    // Turns a height above the boat's bottom edge into cairo's y, which counts down from the top.
    // Y(78) is 42. It assumes a canvas of kBoatH pixels in height.
    auto Y = [](double up) { return kBoatH - up; };
    const Rgb red = hex(0xe4572e), cream = hex(0xfff1d0), wood = hex(0x9c6b3f), line = hex(0x5a2a17);
    // the catch bucket at the stern, half hidden by the hull
    cairo_move_to(cr, 20, Y(106));
    cairo_line_to(cr, 64, Y(106));
    // The bucket goes down to 66, below the rim of the hull at about 78. The hull is painted later
    // and hides its lower part, so the bucket seems to stand inside.
    cairo_line_to(cr, 58, Y(66));
    cairo_line_to(cr, 26, Y(66));
    cairo_close_path(cr);
    flatGradient(cr, hex(0xc9d6df), hex(0x8fa3b0), Y(106), Y(66), 2.5, hex(0x3d4b55));
    ellipsePath(cr, 42, Y(106), 22, 4);
    fillOutline(cr, hex(0x4a6b82), 2, hex(0x3d4b55));
    // a tail sticking out of the bucket
    polygonPath(cr, {{46, Y(106)}, {54, Y(118)}, {58, Y(112)}, {52, Y(105)}});
    fillOutline(cr, hex(0xff8f3a), 2, hex(0x8a3b00));
    // With y down, 180 to 360 degrees is the upper half of the circle, so this is the raised
    // handle.
    cairo_arc(cr, 42, Y(104), 22, rad(180), rad(360));
    strokePath(cr, hex(0x3d4b55), 1.5);
    // lantern post at the bow
    cairo_move_to(cr, 232, Y(kGunwale));
    cairo_line_to(cr, 232, Y(110));
    strokePath(cr, wood.darker(0.3), 3);
    roundRectPath(cr, 225, Y(118), 14, 12, 3);
    fillOutline(cr, hex(0xffd166), 2, hex(0x7a4f00));
    // hull: cream upper strake, red below, wooden rim
    auto hull = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 4, Y(86));
        cairo_curve_to(cr, 80, Y(kGunwale - 2), 180, Y(kGunwale - 2), 256, Y(94));
        cairo_curve_to(cr, 240, Y(40), 215, Y(8), 180, Y(4));
        cairo_line_to(cr, 60, Y(4));
        cairo_curve_to(cr, 30, Y(8), 12, Y(40), 4, Y(86));
        cairo_close_path(cr);
    };
    hull();
    cairo_save(cr);
    // Clipping uses up the path. From here on plain rectangles and lines can run over the full
    // width of the picture, and the hull's shape cuts them.
    cairo_clip(cr);
    cairo_rectangle(cr, 0, 0, kBoatW, kBoatH);
    fillPath(cr, red);
    // Covers the red from the top of the picture down to 58 up, so just the part of the hull below
    // stays red.
    cairo_rectangle(cr, 0, 0, kBoatW, Y(58));
    fillPath(cr, cream);
    cairo_move_to(cr, 0, Y(58));
    cairo_line_to(cr, kBoatW, Y(58));
    strokePath(cr, line.withAlpha(0.5), 2);
    for (double up : {40.0, 24.0}) {
        cairo_move_to(cr, 0, Y(up));
        cairo_curve_to(cr, 80, Y(up - 3), 180, Y(up - 3), kBoatW, Y(up + 4));
        strokePath(cr, red.darker(0.3), 1.5);
    }
    gloss(cr, 130, Y(70), 110, 8, 0.3);
    cairo_restore(cr);
    // The outline is stroked after the clip is lifted, so its full width shows. The wooden rim
    // follows and covers the line along the upper edge.
    hull();
    strokePath(cr, line, 3);
    cairo_move_to(cr, 4, Y(86));
    cairo_curve_to(cr, 80, Y(kGunwale - 2), 180, Y(kGunwale - 2), 256, Y(94));
    strokePath(cr, wood, 6);
    cairo_move_to(cr, 4, Y(86));
    cairo_curve_to(cr, 80, Y(kGunwale - 2), 180, Y(kGunwale - 2), 256, Y(94));
    strokePath(cr, wood.lighter(0.3), 2);
    // name plate and rivets
    roundRectPath(cr, 150, Y(52), 60, 16, 5);
    fillOutline(cr, hex(0xfff1d0), 2, line);
    TextStyle name;
    name.size = 11;
    name.fill = hex(0x1d3557);
    name.outlineWidth = 0;
    name.shadow = false;
    // The text position is the middle of the plate: 150 + 60 / 2 = 180 across, and 52 - 16 / 2 =
    // 44 up.
    text(cr, "PONDLE", 180, Y(44), name);
    for (double x : {40.0, 100.0, 130.0}) {
        ellipsePath(cr, x, Y(48), 2.5, 2.5);
        fillPath(cr, line.withAlpha(0.6));
    }
}

void pictureHeroBack(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const Rgb jacket = hex(0x2a9d8f), skin = hex(0xf4c095), hair = hex(0x6b3e26), hat = hex(0xf4a261);
    const Rgb line = hex(0x264653);
    // Works out to 186.78 - 78 = 108.78, so the last rows of the picture stay empty where the hull
    // begins.
    const double seat = heroPixel(0, kGunwale).y;  // the body ends at the rim of the hull
    // seated body, seen from behind
    cairo_move_to(cr, 16, seat);
    cairo_curve_to(cr, 14, 70, 22, 52, 45, 50);
    cairo_curve_to(cr, 68, 52, 76, 70, 74, seat);
    cairo_close_path(cr);
    flat(cr, jacket, 3);
    cairo_move_to(cr, 45, 56);
    cairo_line_to(cr, 45, seat);
    strokePath(cr, jacket.darker(0.3), 2);
    roundRectPath(cr, 24, 80, 42, 14, 5);
    flat(cr, jacket.darker(0.15), 2);
    // collar and neck
    ellipsePath(cr, 45, 52, 14, 5);
    flat(cr, jacket.lighter(0.2), 2);
    // head from behind: hair, ears, hat
    ellipsePath(cr, 27, 38, 4, 6);
    flat(cr, skin, 2);
    ellipsePath(cr, 63, 38, 4, 6);
    flat(cr, skin, 2);
    ellipsePath(cr, 45, 34, 18, 17);
    flat(cr, hair, 3);
    cairo_move_to(cr, 36, 44);
    cairo_curve_to(cr, 40, 48, 50, 48, 54, 44);
    strokePath(cr, hair.darker(0.3), 2);
    ellipsePath(cr, 45, 22, 27, 7);
    flat(cr, hat.darker(0.1), 3);
    cairo_move_to(cr, 27, 22);
    cairo_curve_to(cr, 27, 2, 63, 2, 63, 22);
    cairo_close_path(cr);
    flat(cr, hat, 3);
    cairo_rectangle(cr, 28, 15, 34, 6);
    fillOutline(cr, hex(0xe76f51), 1.5, line);
    // a fishing lure pinned to the hat
    ellipsePath(cr, 56, 12, 3, 2);
    fillPath(cr, hex(0x457b9d));
}

void pictureHeroUp(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const Rgb jacket = hex(0x2a9d8f), skin = hex(0xf4c095);
    // the two grips lie on both rods: close to the rod anchor, along the line to the tip
    const Pt gripA = heroPixel(77.9, 81.0), gripB = heroPixel(66.6, 89.0);
    // arms from the shoulders down to the grips
    cairo_move_to(cr, 22, 60);
    // The curve ends slightly off the grip's centre, and the hand painted last covers the end of
    // the sleeve. At 77.9 across, the two rods pass 79.0 and 83.2 up, so the grip at 81.0 lies
    // between them and suits both.
    cairo_curve_to(cr, 12, 74, 8, 88, gripB.x + 2, gripB.y - 2);
    // An arm is an open line, so it gets its outline from two strokes. 13 under 9 leaves a dark
    // edge of 2 pixels on each side, and the curve has to be given twice with the same points.
    strokePath(cr, jacket.darker(0.45), 13);
    cairo_move_to(cr, 22, 60);
    cairo_curve_to(cr, 12, 74, 8, 88, gripB.x + 2, gripB.y - 2);
    strokePath(cr, jacket, 9);
    cairo_move_to(cr, 66, 62);
    cairo_curve_to(cr, 62, 84, 40, 100, gripA.x + 3, gripA.y - 2);
    strokePath(cr, jacket.darker(0.45), 13);
    cairo_move_to(cr, 66, 62);
    cairo_curve_to(cr, 62, 84, 40, 100, gripA.x + 3, gripA.y - 2);
    strokePath(cr, jacket.lighter(0.1), 9);
    // The hands come after both sleeves, and the one nearer to the anchor last, so it lies in
    // front.
    for (const Pt& g : {gripB, gripA}) {
        ellipsePath(cr, g.x, g.y, 6, 5.5);
        flat(cr, skin, 2);
    }
}

void pictureRod(Canvas& c, int which) {
    cairo_t* cr = c.cr();
    const RodGeometry g = rodGeometry(which);
    const double h = g.height;
    // rodGeometry counts y upwards and the canvas downwards, hence the flip. It uses the rod's own
    // height, so the canvas needs to have the size from rodSize.
    const Pt tip{g.tipX, h - g.tipY}, butt{g.buttX, h - g.buttY};
    const double dx = tip.x - butt.x, dy = tip.y - butt.y, len = std::hypot(dx, dy);
    // A unit vector along the rod and one at right angles to it, so widths can be given in pixels
    // whatever the slope. Tip and butt have to differ, as len is a divisor.
    const double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
    // Gives a point on the rod: t runs from 0 at the butt to 1 at the tip, and off is the distance
    // to the side in pixels. The parts of the rod are placed through it, so they follow when the
    // slope changes.
    auto at = [&](double t, double off) {
        return Pt{butt.x + dx * t + nx * off, butt.y + dy * t + ny * off};
    };
    const bool electric = which == 2;
    const Rgb shaft = electric ? hex(0x2979ff) : hex(0xc0452b);
    const Rgb line = shaft.darker(0.55);
    // the side of the rod that faces the water (down)
    const double down = ny > 0 ? 1 : -1;
    // tapered blank
    const Pt a1 = at(0, 4.2), a2 = at(0, -4.2), b1 = at(1, 1.4), b2 = at(1, -1.4);
    polygonPath(cr, {a1, b1, b2, a2});
    fillOutline(cr, shaft, 1.8, line);
    if (electric) {
        // yellow lightning bands all along the blank, sparks round a glowing tip
        for (double t0 = 0.28; t0 < 0.9; t0 += 0.16) {
            // The bands narrow towards the tip like the blank, whose half width falls from 4.2 to
            // 1.4. At t = 0.28 the band reaches 2.58 and the blank 3.42, so the zigzag stays
            // inside.
            const double half = 3.2 - 2.2 * t0;
            cairo_move_to(cr, at(t0, half).x, at(t0, half).y);
            cairo_line_to(cr, at(t0 + 0.03, -half).x, at(t0 + 0.03, -half).y);
            cairo_line_to(cr, at(t0 + 0.05, half).x, at(t0 + 0.05, half).y);
            cairo_line_to(cr, at(t0 + 0.08, -half).x, at(t0 + 0.08, -half).y);
            strokePath(cr, hex(0xffe14d), 2.2);
        }
        glow(cr, tip.x, tip.y, 12, hex(0xfff59d, 0.95));
        for (int k = 0; k < 4; ++k) {
            // 1.57 is close to a quarter turn, so the four sparks form a cross. The middle point
            // of each is turned 0.3 radians aside, which gives the kink of a lightning bolt.
            const double a = k * 1.57 + 0.4;
            cairo_move_to(cr, tip.x + std::cos(a) * 4, tip.y + std::sin(a) * 4);
            cairo_line_to(cr, tip.x + std::cos(a + 0.3) * 8, tip.y + std::sin(a + 0.3) * 8);
            cairo_line_to(cr, tip.x + std::cos(a) * 11, tip.y + std::sin(a) * 11);
            strokePath(cr, hex(0xffd600), 1.4);
        }
    } else {
        for (double t : {0.3, 0.55, 0.78}) {
            const Pt p = at(t, 3.4 - 2.2 * t), q = at(t, -(3.4 - 2.2 * t));
            cairo_move_to(cr, p.x, p.y);
            cairo_line_to(cr, q.x, q.y);
            strokePath(cr, hex(0xffd166), 2);
        }
    }
    // cork grip and butt cap
    const Pt g1 = at(0.0, 4.6), g2 = at(0.17, 4.0), g3 = at(0.17, -4.0), g4 = at(0.0, -4.6);
    // The cork is slightly wider than the blank and painted over it. It ends at 0.17 of the
    // length, just past the anchor at one sixth.
    polygonPath(cr, {g1, g2, g3, g4});
    fillOutline(cr, hex(0xd9a066), 1.8, hex(0x6e4a1f));
    for (double t : {0.05, 0.1}) {
        const Pt p = at(t, 4.2), q = at(t, -4.2);
        cairo_move_to(cr, p.x, p.y);
        cairo_line_to(cr, q.x, q.y);
        strokePath(cr, hex(0x9c6b3f), 1);
    }
    // reel under the blank
    const Pt reel = at(0.24, 8 * down);
    const Pt foot = at(0.24, 2 * down);
    // The reel's foot is drawn first and the reel covers its end. Both sit on the side of the rod
    // that faces down, whichever way the normal points.
    cairo_move_to(cr, foot.x, foot.y);
    cairo_line_to(cr, reel.x, reel.y);
    strokePath(cr, hex(0x555b66), 3);
    ellipsePath(cr, reel.x, reel.y, 6.5, 6.5);
    fillOutline(cr, electric ? hex(0xffd23f) : hex(0xc0c7d1), 2, hex(0x3a3f47));
    ellipsePath(cr, reel.x, reel.y, 2.2, 2.2);
    fillPath(cr, hex(0x3a3f47));
    // line guides and the line running to the tip
    cairo_move_to(cr, reel.x, reel.y);
    // The line passes through the same three places where the rings are drawn afterwards. Both
    // lists and the offset of 3.2 have to stay equal, or the line would miss its guides.
    for (double t : {0.45, 0.66, 0.84}) {
        const Pt p = at(t, 3.2 * down);
        cairo_line_to(cr, p.x, p.y);
    }
    cairo_line_to(cr, tip.x, tip.y);
    strokePath(cr, hex(0xf1f1f1, 0.85), 0.9);
    for (double t : {0.45, 0.66, 0.84}) {
        const Pt p = at(t, 3.2 * down);
        ellipsePath(cr, p.x, p.y, 1.8, 1.8);
        strokePath(cr, hex(0x3a3f47), 1.1);
    }
    ellipsePath(cr, tip.x, tip.y, 2.2, 2.2);
    fillOutline(cr, electric ? hex(0xfff59d) : hex(0xf1f1f1), 1.2, hex(0x3a3f47));
}

void pictureHook(Canvas& c, int which) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const Rgb metal = which == 2 ? hex(0xf2c14e) : hex(0xd7dde4);
    const Rgb line = hex(0x2f3640);
    // Strokes the current path twice, dark and then in metal, which leaves an edge of 1.3 on each
    // side of an open line. The second stroke uses up the path, so each part is built and stroked
    // in turn, and the saved state gives back the caller's width and colour.
    auto stroked = [&](double width) {
        cairo_save(cr);
        cairo_set_source_rgba(cr, line.r, line.g, line.b, 1);
        cairo_set_line_width(cr, width + 2.6);
        cairo_stroke_preserve(cr);
        setColor(cr, metal);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
        cairo_restore(cr);
    };
    if (which == 2) {
        // two-prong hook, hung from its top middle (anchor 0.5, 1)
        const double x = w / 2;
        cairo_move_to(cr, x, 1);
        cairo_line_to(cr, x, 5);
        strokePath(cr, hex(0x333333), 1.2);
        ellipsePath(cr, x, 7.5, 3, 3);
        stroked(2);
        // The shank ends 14 above the bottom, exactly where both prong arcs begin, so the three
        // parts join without a gap.
        cairo_move_to(cr, x, 11);
        cairo_line_to(cr, x, h - 14);
        stroked(3);
        for (int side : {-1, 1}) {
            // each prong bends down and up again on its own side of the shank
            cairo_new_path(cr);
            if (side < 0) {
                // From 0 to pi with y down the arc starts at the shank, passes through its lowest
                // point and ends 15 to the left. The right prong starts at pi and has to run
                // backwards, since going forwards it would bend over the top.
                cairo_arc(cr, x - 7.5, h - 14, 7.5, 0, kPi);
            } else {
                cairo_arc_negative(cr, x + 7.5, h - 14, 7.5, kPi, 0);
            }
            // Carries the prong 8 pixels up from the end of its arc. The point added next starts
            // lower than this end and so covers it.
            cairo_line_to(cr, x + side * 15, h - 22);
            stroked(3);
            polygonPath(cr, {{x + side * 15, h - 27}, {x + side * 12, h - 20}, {x + side * 17.5, h - 20}});
            fillOutline(cr, metal, 1.2, line);
        }
        return;
    }
    // single hook, hung from its eye near the top left (anchor 0.15, 1)
    const double x = w * 0.15;
    cairo_move_to(cr, x, 1);
    cairo_line_to(cr, x, 5);
    strokePath(cr, hex(0x333333), 1.2);
    ellipsePath(cr, x, 7.5, 3, 3);
    stroked(2);
    // Chosen so that the far side of the bend lies 5 pixels inside the right edge. With w = 40 the
    // shank is at 6, r is 14.5 and the far side at 35, which leaves room for the point that
    // reaches 2.5 further.
    const double r = (w - x - 5) / 2;
    cairo_move_to(cr, x, 11);
    cairo_line_to(cr, x, h - r - 5);
    // Runs backwards from pi to 0, so the bend goes down and round. It starts where the shank's
    // line ends, and its lowest point is 5 pixels above the picture's bottom.
    cairo_arc_negative(cr, x + r, h - r - 5, r, kPi, 0);
    cairo_line_to(cr, x + 2 * r, h - r - 14);
    stroked(3);
    polygonPath(cr, {{x + 2 * r, h - r - 20}, {x + 2 * r - 3.5, h - r - 12}, {x + 2 * r + 2.5, h - r - 12}});
    fillOutline(cr, metal, 1.2, line);
    // a bright bead on the shank so the hook is easy to follow
    ellipsePath(cr, x, 15, 3.2, 3.2);
    fillOutline(cr, hex(0xe63946), 1.2, line);
}

void pictureRope(Canvas& c, int) {
    cairo_t* cr = c.cr();
    // one pixel tall: the cast stretches it to the distance in points
    const double alphas[3] = {0.45, 1.0, 0.45};
    // The second condition keeps x inside the three alphas, so on a wider canvas the other columns
    // stay empty. The faint outer columns soften the edges of the rope.
    for (int x = 0; x < c.width() && x < 3; ++x) {
        cairo_rectangle(cr, x, 0, 1, 1);
        fillPath(cr, hex(0x2b2d42, alphas[x]));
    }
}

void pictureThrownNet(Canvas& c, int) {
    cairo_t* cr = c.cr();
    // the round net spread in flight, seen from the shore at a slant: wider than tall, as wide
    // as the box that sweeps up the fish
    const double cx = c.width() / 2.0, cy = c.height() / 2.0, rx = c.width() / 2.0 - 9,
                 ry = c.height() / 2.0 - 9;
    const Rgb rope = hex(0xf5e6c4), line = hex(0x6b4f2a);
    ellipsePath(cr, cx, cy, rx, ry);
    fillPath(cr, hex(0xf5e6c4, 0.14));
    // mesh: spokes and rings
    for (int i = 0; i < 16; ++i) {
        // Sixteen spokes, 22.5 degrees apart. cos and sin are multiplied by different radii, so
        // the points lie on the slanted ellipse. Nothing is stroked yet, because spokes and rings
        // are gathered into one path.
        const double a = i * kPi / 8;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a) * rx, cy + std::sin(a) * ry);
    }
    for (double f : {0.25, 0.5, 0.75}) {
        cairo_new_sub_path(cr);
        for (int i = 0; i <= 16; ++i) {
            // Every second knot is pulled in by 6 %, so the ring looks like slack cord and not
            // like a perfect ellipse: the middle ring alternates between 0.5 and 0.47. The loop
            // runs to 16 inclusive, since that angle is the first one again and closes the ring.
            const double a = i * kPi / 8, k = f * (i % 2 ? 0.94 : 1.0);
            if (i == 0) {
                cairo_move_to(cr, cx + std::cos(a) * rx * k, cy + std::sin(a) * ry * k);
            } else {
                cairo_line_to(cr, cx + std::cos(a) * rx * k, cy + std::sin(a) * ry * k);
            }
        }
    }
    // The whole mesh is stroked dark first and then light. Doing this thread by thread would let
    // the dark edge of one cut across the light core of another at each crossing.
    cairo_set_source_rgba(cr, line.r, line.g, line.b, 0.9);
    cairo_set_line_width(cr, 3.4);
    cairo_stroke_preserve(cr);
    setColor(cr, rope);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    ellipsePath(cr, cx, cy, rx, ry);
    strokePath(cr, line, 5);
    ellipsePath(cr, cx, cy, rx, ry);
    strokePath(cr, rope, 2.5);
    // lead weights round the rim and the hand ring in the middle
    for (int i = 0; i < 12; ++i) {
        // Twelve weights, 30 degrees apart, with a small shift so that they do not start on the
        // first spoke.
        const double a = i * kPi / 6 + 0.2;
        ellipsePath(cr, cx + std::cos(a) * rx, cy + std::sin(a) * ry, 5, 5);
        fillOutline(cr, hex(0x6c757d), 2, hex(0x212529));
    }
    ellipsePath(cr, cx, cy, 7, 7);
    strokePath(cr, hex(0xe9c46a), 3);
}

void pictureOpenNet(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    const Rgb rope = hex(0xf5e6c4), line = hex(0x6b4f2a);
    // Rebuilds the outline for each use, as fill, clip and stroke each consume it. The sides start
    // 14 pixels in from the edges, where the ends of the rope rim lie.
    auto bag = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, 14, 14);
        cairo_curve_to(cr, 6, 70, 10, h - 10, w / 2, h - 4);
        cairo_curve_to(cr, w - 10, h - 10, w - 6, 70, w - 14, 14);
        cairo_close_path(cr);
    };
    bag();
    fillPath(cr, hex(0xf5e6c4, 0.12));
    // diamond mesh, clipped to the bag; the catch shows through it from behind
    bag();
    cairo_save(cr);
    cairo_clip(cr);
    // Each step adds one thread down to the right and one down to the left, both at 45 degrees.
    // Starting at -h lets the first kind reach the lower left corner, and going on to w + h lets
    // the second reach the lower right one.
    for (double d = -h; d < w + h; d += 16) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + h, h);
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d - h, h);
    }
    cairo_set_source_rgba(cr, line.r, line.g, line.b, 0.75);
    cairo_set_line_width(cr, 2.6);
    // Keeping the path allows the light core to be laid over the dark edge of the entire mesh, so
    // that crossings stay whole.
    cairo_stroke_preserve(cr);
    setColor(cr, rope.withAlpha(0.95));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Lifts the clip before the bag's edge is stroked, since otherwise just the inner half of that
    // line would show.
    cairo_restore(cr);
    bag();
    strokePath(cr, line, 3);
    // rope rim
    ellipsePath(cr, w / 2, 14, w / 2 - 14, 8);
    strokePath(cr, line, 7);
    ellipsePath(cr, w / 2, 14, w / 2 - 14, 8);
    strokePath(cr, hex(0xe9c46a), 4);
}

void pictureSplash(Canvas& c, int frame) {
    // frames 1 and 6 are empty: the splash sprite rests on them between landings
    if (frame <= 1 || frame >= 6) return;
    cairo_t* cr = c.cr();
    const double ox = c.width() * 0.6, oy = c.height() * 0.78;  // the bucket's mouth
    // Frames 2 to 5 give 0.25, 0.5, 0.75 and 1, and this one value drives height, spread, drops
    // and fading.
    const double t = (frame - 1) / 4.0;                         // 0.25 .. 1
    const Rgb water = hex(0x8fd3ff), foam = hex(0xffffff);
    Rgb drop = water.withAlpha(1.0 - 0.45 * t);
    // a crown of spray that rises and spreads
    const double height = 40 * std::sin(t * kPi * 0.9) + 6;
    // The crown widens steadily from 16.5 to 36 while its height follows a sine: about 32, 45.5,
    // 40 and 18. It shoots up, hangs and then falls back as it spreads.
    const double spread = 10 + 26 * t;
    cairo_move_to(cr, ox - spread, oy);
    cairo_curve_to(cr, ox - spread * 0.8, oy - height * 0.6, ox - spread * 0.4, oy - height, ox - 3,
                   oy - height * 0.5);
    cairo_curve_to(cr, ox, oy - height * 1.1, ox + 3, oy - height * 0.5, ox + 3, oy - height * 0.5);
    cairo_curve_to(cr, ox + spread * 0.4, oy - height, ox + spread * 0.8, oy - height * 0.6, ox + spread, oy);
    cairo_close_path(cr);
    fillOutline(cr, drop, 2, hex(0x2c7fb8, 0.8 - 0.4 * t));
    // Here the seed does depend on the frame, so the scatter of the drops changes from one picture
    // to the next.
    Rng rng(500 + static_cast<std::uint64_t>(frame));
    for (int i = 0; i < 9; ++i) {
        // Nine directions from -160 to -20 degrees, which with y down is a fan above the bucket's
        // mouth.
        const double a = rad(-160 + i * 17.5);
        const double d = (16 + 30 * t) * (0.8 + 0.4 * rng.unit());
        // The last term grows with the square of t, like a fall under gravity: 1.25 pixels in the
        // first drawn frame and 20 in the last. The factor before it flattens the fan from 0.975
        // to 0.6 at the same time.
        const double x = ox + std::cos(a) * d, y = oy + std::sin(a) * d * (1.1 - t * 0.5) + 20 * t * t;
        const double r = 3.4 - 1.6 * t;
        ellipsePath(cr, x, y, r, r * 1.2);
        fillOutline(cr, drop, 1.2, hex(0x2c7fb8, 0.7 - 0.4 * t));
    }
    // The foam at the mouth is painted last and covers the lower edge of the crown. It is as wide
    // as the crown and fades from about 0.58 to 0.2.
    ellipsePath(cr, ox, oy, spread, 3.5);
    fillPath(cr, foam.withAlpha(0.7 - 0.5 * t));
}

}  // namespace assetgen
