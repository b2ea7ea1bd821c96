/*
 * Draws the interface of the game with cairo: head-up display buttons and plates, menus, pop-ups,
 * hint shapes, the logo, an advertisement and a few particle pictures. A picture function gets a
 * Canvas, takes its context and usually its size, and paints from back to front, so the order of
 * the drawing calls is the layering: shadow, body, then icon or words. Its integer argument, where
 * it has a use, picks a variant. The helpers in the unnamed namespace supply text styles, plates
 * and speech bubbles, while fish, bombs and icons come from the Creatures and Icons headers. Only
 * constant colours and tables are shared, so one picture does not rely on another having been
 * drawn first.
 */
#include "tools/assetgen/Interface.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/assetgen/Creatures.hpp"
#include "tools/assetgen/Icons.hpp"
#include "tools/assetgen/Rng.hpp"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
const Rgb kNavy = hex(0x1d3557);
const Rgb kBrown = hex(0x5a3a14);

// Style for display words. A negative outlineWidth means "derive it": 16% of the size, so size 50
// gets an outline of 8. Zero is not negative and is kept as zero. The shadow setting is left at
// the TextStyle default, and callers change fillBottom, maxWidth or shadow on the returned copy.
TextStyle label(double size, const Rgb& fill = hex(0xffffff), const Rgb& outline = kNavy,
                double outlineWidth = -1) {
    TextStyle s;
    s.size = size;
    s.fill = fill;
    s.outline = outline;
    s.outlineWidth = outlineWidth < 0 ? size * 0.16 : outlineWidth;
    return s;
}

// Style for running text on a light body: outline and shadow are both switched off, since they
// would clog small letters.
TextStyle plainText(double size, const Rgb& fill) {
    TextStyle s;
    s.size = size;
    s.fill = fill;
    s.outlineWidth = 0;
    s.shadow = false;
    return s;
}

/// Drawing units across `d` design units of a picture shown at unit scale (0.8 of its pixels).
double unitDesignX(const Canvas& c, double d) {
    // One design unit covers 1 / 0.8 = 1.25 picture pixels, so 80 design units are 100 pixels,
    // which fromPixels then turns into the units the drawing calls use.
    return c.fromPixels(d / 0.8);
}

/// A cream plate with an orange rim, used behind the head-up display numbers.
void plate(cairo_t* cr, double w, double h) {
    shadow(cr, w / 2, h / 2 + 3, w * 0.5, h * 0.55, 0.25);
    // A corner radius of half the height gives round ends. With h = 50 the orange rim runs from y
    // = 2 to 46 and the cream face below from 6 to 42, both centred on y = 24; the strip under the
    // rim is left to the shadow.
    roundRectPath(cr, 2, 2, w - 4, h - 6, (h - 6) / 2);
    fillOutline(cr, hex(0xf4a23b), 2.5, hex(0x8a4b00));
    roundRectPath(cr, 6, 6, w - 12, h - 14, (h - 14) / 2);
    flatGradient(cr, hex(0xffffff), hex(0xfff0cf), 6, h - 8, 0, hex(0));
    // The highlight is a flat pill in the upper part of the face; its radius is close to half its
    // own height, so its ends are nearly round too.
    roundRectPath(cr, 10, 8, w - 20, (h - 14) * 0.35, (h - 14) * 0.17);
    fillPath(cr, hex(0xffffff, 0.6));
}

/// A small round disc for the icon at the left end of a plate.
void plateBadge(cairo_t* cr, double cx, double cy, double r, const Rgb& c) {
    ellipsePath(cr, cx, cy, r, r);
    flatGradient(cr, c.lighter(0.3), c, cy - r, cy + r, 2.5, c.darker(0.45));
}

// Paints the bubble in two passes: box and pointer together in the border colours, then both again
// in the body colour. The second pass covers the outline where the pointer meets the box, so the
// two read as one shape. For that the pointer's base has to lie inside the box, deeper than the
// inner half of the 8-wide outline; both callers put it 6 units in.
void speechBubble(cairo_t* cr, double x, double y, double w, double h, double tipX, double tipY, double baseX,
                  double baseY, double baseHalf, bool horizontal, const Rgb& body, const Rgb& border) {
    shadow(cr, x + w / 2, y + h / 2 + 5, w * 0.55, h * 0.55, 0.25);
    roundRectPath(cr, x, y, w, h, 22);
    if (horizontal) {
        polygonPath(cr, {{baseX, baseY - baseHalf}, {tipX, tipY}, {baseX, baseY + baseHalf}});
    } else {
        polygonPath(cr, {{baseX - baseHalf, baseY}, {tipX, tipY}, {baseX + baseHalf, baseY}});
    }
    fillOutline(cr, border, 8, border.darker(0.4));
    roundRectPath(cr, x, y, w, h, 22);
    // The inner pointer is smaller, so that a border strip stays visible along it: the tip is
    // pulled back by 5 and the base corners by 3, while the base goes 2 deeper into the box. The
    // signs of these shifts fit a pointer that aims left when horizontal and up otherwise; one
    // aiming right or down would need them reversed.
    if (horizontal) {
        polygonPath(cr,
                    {{baseX + 2, baseY - baseHalf + 3}, {tipX + 5, tipY}, {baseX + 2, baseY + baseHalf - 3}});
    } else {
        polygonPath(cr,
                    {{baseX - baseHalf + 3, baseY + 2}, {tipX, tipY + 5}, {baseX + baseHalf - 3, baseY + 2}});
    }
    fillPath(cr, body);
}

// What the pictures need to show a power-up. The same row feeds the round button in
// pictureHudButton and the text in picturePowerUp, so changing the order of the table changes
// both. The icon pointer only takes icons without an outline colour parameter, and line breaks in
// the explanation are set by hand.
struct PowerUp {
    const char* name;
    const char* explanation;
    Rgb color;
    void (*icon)(cairo_t*, double, double, double);
};

// One row per power-up, in lock order: long thread, two-fish hook, electric rod, net.
const PowerUp kPowerUps[4] = {
    {"Long thread", "Your line reaches\ndeeper and wider.", hex(0x8e5cd9), iconSpool},
    {"Two-fish hook", "Land two small fish\nwith a single cast.", hex(0x1fa79a), iconDoubleHook},
    {"Electric rod", "A stronger rod that\nreaches further.", hex(0x2a7de1), iconBolt},
    {"Fishing net", "Tap the water to throw.\nIt sweeps up the fish\nit passes over!", hex(0xf08c1a),
     iconNet},
};

}  // namespace

// Writes the word letter by letter on an arch, so that it ends up `width` wide with its outline,
// and optionally adds a fish above its right end. The fish is not counted in `width`; callers that
// ask for it must leave room.
void drawLogo(cairo_t* cr, double cx, double cy, double width, bool leapingFish) {
    const std::string word = "Brackenwade";
    // the size that makes the word, with its outline, exactly `width` wide
    double at100 = 0;
    // Letters are measured singly because they are also placed singly. The backing outline is 0.34
    // of the size, which adds 34 at size 100. If the letters add up to 586 there, a width of 620
    // gives 100 * 620 / (586 + 34) = size 100.
    for (char ch : word) at100 += textWidth(cr, std::string(1, ch), 100) * 0.98;
    const double size = 100 * width / (at100 + 34);
    // each letter sits on a gentle arch and leans with it
    std::vector<double> advances;
    double total = 0;
    for (char ch : word) {
        // The 0.98 sets the letters slightly closer together. It must equal the factor used in the
        // measurement above, or the word misses the requested width.
        advances.push_back(textWidth(cr, std::string(1, ch), size) * 0.98);
        total += advances.back();
    }
    // Calls paint once for a letter, with the origin moved to that letter's place, so paint draws
    // at (0, 0). t runs from near -1 at the left end to near +1 at the right. The drop grows with
    // t squared, which makes the arch, and the turn grows with t: at size 100, t = 0.5 lies 14 *
    // 0.5 = 7 units lower and leans 0.07 radians clockwise, and t = -0.5 leans as much the other
    // way.
    auto eachLetter = [&](auto&& paint) {
        double x = cx - total / 2;
        for (size_t i = 0; i < word.size(); ++i) {
            const double mid = x + advances[i] / 2, t = (mid - cx) / (total / 2);
            cairo_save(cr);
            cairo_translate(cr, mid, cy + t * t * size * 0.28);
            cairo_rotate(cr, t * 0.14);
            paint(std::string(1, word[i]));
            cairo_restore(cr);
            x += advances[i];
        }
    };
    TextStyle back = label(size, hex(0xffffff), hex(0xffffff), size * 0.34);
    back.shadow = true;
    // The white backing of the whole word is painted before any coloured letter. Done letter by
    // letter in one pass, the wide backing of a letter would cover the edge of the one before it.
    eachLetter([&](const std::string& s) { text(cr, s, 0, 0, back); });
    TextStyle front = label(size, hex(0xfff36b), hex(0x0d3b66), size * 0.17);
    front.fillBottom = hex(0xff9800);
    // The backing has already cast the shadow; a second one would fall on the white edge.
    front.shadow = false;
    eachLetter([&](const std::string& s) { text(cr, s, 0, 0, front); });
    if (!leapingFish) return;
    // a fish leaping over the last letters
    cairo_save(cr);
    // The origin moves to the middle of the fish first, and the box given to drawSmallFish is
    // centred on it, so the turn is about the fish itself. As the fish faces left, -0.5 radians
    // tips its nose down towards the word.
    cairo_translate(cr, cx + total * 0.47, cy - size * 0.72);
    cairo_rotate(cr, -0.5);
    drawSmallFish(cr, 0, 1, -size * 0.45, -size * 0.28, size * 0.9, size * 0.56);
    cairo_restore(cr);
}

void pictureBackButton(Canvas& c, int) {
    // one picture for the play area (it stops the level and asks whether to go on) and for
    // level selection (back to the main screen): the way back, not a pause sign
    cairo_t* cr = c.cr();
    // The disc sits 2 units above the middle to leave room for the button's drop shadow. On an 80
    // by 80 picture r = 35 and cy = 38, so it spans y = 3 to 73, with 3 units free above and 7
    // below. Most round buttons further down are placed this way, with their own margins.
    const double cx = c.width() / 2.0, cy = c.height() / 2.0 - 2,
                 r = std::min(c.width(), c.height()) / 2.0 - 5;
    roundButton(cr, cx, cy, r, hex(0x1e88e5));
    iconBack(cr, cx, cy, r * 0.6, kNavy);
}

// Sizes for the pictures of pictureHudButton, by the same index: 0-3 power-ups, 4 the bomb, 5-7
// the number plates, 8 the hook button. An index above 8 gets the size of 8, which agrees with the
// default case there.
void hudButtonSize(int index, int& width, int& height) {
    // the round buttons are as wide as tall on screen; the plates fit their numbers
    static const int sizes[9][2] = {{80, 80},  {80, 80},  {80, 80},  {80, 80}, {80, 96},
                                    {160, 50}, {190, 50}, {160, 52}, {80, 80}};
    const int i = std::clamp(index, 0, 8);
    width = sizes[i][0];
    height = sizes[i][1];
}

// Draws one head-up display picture. The round buttons scale with the canvas, but the bomb button
// and the plates use fixed offsets that fit the sizes in hudButtonSize; change the two together.
void pictureHudButton(Canvas& c, int index) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    switch (index) {
        case 0:
        case 1:
        case 2:
        case 3: {
            const double cx = w / 2, cy = h / 2 - 2, r = std::min(w, h) / 2 - 5;
            roundButton(cr, cx, cy, r, kPowerUps[index].color);
            kPowerUps[index].icon(cr, cx, cy, r * 0.6);
            break;
        }
        case 4: {
            // the bomb button: icon on top, a white window below for the stock count
            shadow(cr, w / 2, h / 2 + 4, w * 0.5, h * 0.5, 0.3);
            roundRectPath(cr, 4, 2, w - 8, h - 6, 22);
            flatGradient(cr, hex(0xff8a65), hex(0xe53935), 2, h - 4, 3, hex(0x7f1d1d));
            gloss(cr, w / 2, 16, w * 0.36, 12, 0.4);
            // Bomb and window share the height without touching: on the 96-high picture the bomb's
            // body spans y = 22 to 58 and the window starts at 96 - 35 = 61.
            drawBombShape(cr, w / 2 - 4, 40, 18);
            roundRectPath(cr, 11, h - 35, w - 22, 29, 12);
            fillOutline(cr, hex(0xffffff), 2.5, hex(0x7f1d1d));
            break;
        }
        // plates: the engine writes the number centred 7, 12.4 and −0.8 design units right of
        // the plate's centre; the icon keeps to the free left end
        case 5:
            plate(cr, w, h);
            // The badge covers x = 5 to 31, which keeps it inside the plate's round left end and
            // leaves the rest free for the number.
            plateBadge(cr, 18, h / 2 - 2, 13, hex(0xffb300));
            iconTrophy(cr, 18, h / 2 - 2, 9);
            break;
        case 6:
            plate(cr, w, h);
            plateBadge(cr, 17, h / 2 - 2, 13, hex(0x4fc3f7));
            // The fish box runs from x = 6 to 28 and, at h = 50, from y = 15 to 30, so it is
            // centred on the badge to within half a unit and stays inside its radius of 13.
            drawSmallFish(cr, 0, 0, 6, h / 2 - 10, 22, 15);
            break;
        case 7:
            plate(cr, w, h);
            iconClock(cr, 19, h / 2 - 2, 14);
            break;
        default: {
            const double cx = w / 2, cy = h / 2 - 2, r = std::min(w, h) / 2 - 5;
            roundButton(cr, cx, cy, r, hex(0x43a047));
            iconHook(cr, cx, cy, r * 0.62);
            break;
        }
    }
}

void pictureLockButton(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2.0, cy = c.height() / 2.0 - 2,
                 r = std::min(c.width(), c.height()) / 2.0 - 4;
    ellipsePath(cr, cx, cy, r, r);
    // The disc is partly transparent, so whatever the lock is laid over still shows through
    // faintly.
    fillOutline(cr, hex(0x263238, 0.78), 3, hex(0x101418, 0.9));
    iconLock(cr, cx, cy, r * 0.55);
}

void pictureVideoButton(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2.0, cy = c.height() / 2.0 - 2,
                 r = std::min(c.width(), c.height()) / 2.0 - 5;
    roundButton(cr, cx, cy, r, hex(0xe53935));
    // The camera icon moves up by 8 to free the lower part of the disc for the "+2" and the small
    // bomb beside it.
    iconVideo(cr, cx - 2, cy - 8, r * 0.5, hex(0x7f1d1d));
    TextStyle plus = label(17, hex(0xffffff), hex(0x7f1d1d), 4);
    // The reward amount is painted into the picture, here and in pictureRewardPopup, so a
    // different amount means changing both.
    text(cr, "+2", cx - 8, cy + 17, plus);
    drawBombShape(cr, cx + 13, cy + 18, 7);
}

void pictureTargetFrame(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    shadow(cr, w / 2, h / 2 + 4, w * 0.5, h * 0.5, 0.3);
    roundRectPath(cr, 3, 3, w - 6, h - 8, 20);
    flatGradient(cr, hex(0x2c5282), hex(0x13294b), 3, h - 5, 3.5, hex(0xffc43d));
    ellipsePath(cr, w / 2, h / 2 - 2, 44, 38);
    // The gradient ends match the oval's own top and bottom: its centre is at h / 2 - 2 and its
    // half-height 38, giving h / 2 - 40 and h / 2 + 36. Move them along with the oval.
    flatGradient(cr, hex(0xe3f6ff), hex(0x9fdcff), h / 2 - 40, h / 2 + 36, 2.5, hex(0x0b2545));
    // the corner where the engine writes the count still wanted: 39.6 design units right of
    // and 30 below the frame's centre
    ellipsePath(cr, w / 2 + unitDesignX(c, 39.6), h / 2 + 30, 21, 23);
    fillOutline(cr, hex(0x0b2545), 3, hex(0xffc43d));
}

void pictureLevelButton(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2.0, cy = c.height() / 2.0, r = std::min(c.width(), c.height()) / 2.0 - 5;
    shadow(cr, cx, cy + 6, r * 1.05, r, 0.35);
    ellipsePath(cr, cx, cy, r, r);
    fillPath(cr, hex(0xc25e00));
    // The face is smaller than the orange disc and 2 units higher, so the rim looks thicker below.
    // With r = 50 the face has radius 44, leaving 50 - 46 = 4 units of rim at the top and 50 - 42
    // = 8 at the bottom. The picture itself carries no number.
    ellipsePath(cr, cx, cy - 2, r * 0.88, r * 0.88);
    flatGradient(cr, hex(0xfff3b0), hex(0xffc93c), cy - r, cy + r, 0, hex(0));
    ellipsePath(cr, cx, cy + 3, r * 0.62, r * 0.55);
    fillPath(cr, hex(0xffffff, 0.45));
    gloss(cr, cx, cy - r * 0.55, r * 0.55, r * 0.22, 0.5);
}

// Here the integer is not an index but a direction, handed straight to iconArrow: +1 for right, -1
// for left.
void pictureArrowButton(Canvas& c, int dir) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2.0, cy = c.height() / 2.0 - 2,
                 r = std::min(c.width(), c.height()) / 2.0 - 5;
    roundButton(cr, cx, cy, r, hex(0x43a047));
    iconArrow(cr, cx, cy, r * 0.6, dir, hex(0x1b5e20));
}

void pictureLevelsTitle(Canvas& c, int) {
    TextStyle s = label(66, hex(0xfff36b), hex(0x0d3b66), 10);
    s.fillBottom = hex(0xff9800);
    // Caps the line at 8 units short of the picture's edge on either side, which leaves space for
    // the outline.
    s.maxWidth = c.width() - 16;
    text(c.cr(), "LEVELS", c.width() / 2.0, c.height() / 2.0, s);
}

// Pause menu style button: an icon on a darker disc at the left and a word beside it. An index
// outside 0-2 is clamped to the nearest row.
void pictureMenuButton(Canvas& c, int index) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // Unlike in PowerUp, the icon pointer takes an outline colour, so that the outline can be a
    // darker shade of the row's own colour.
    struct Row {
        const char* word;
        Rgb color;
        void (*icon)(cairo_t*, double, double, double, const Rgb&);
    };
    static const Row rows[3] = {{"Resume", hex(0x43a047), iconPlay},
                                {"Replay", hex(0xfb8c00), iconReplay},
                                {"Home", hex(0x1e88e5), iconHome}};
    const Row& row = rows[std::clamp(index, 0, 2)];
    pillButton(cr, 4, 4, w - 8, h - 12, row.color);
    ellipsePath(cr, 50, h / 2 - 4, 30, 30);
    fillPath(cr, row.color.darker(0.25));
    row.icon(cr, 50, h / 2 - 4, 20, row.color.darker(0.6));
    // The word is centred 30 units right of the middle, because the disc takes up x = 20 to 80 at
    // the left.
    text(cr, row.word, w / 2 + 30, h / 2 - 4, label(42, hex(0xffffff), row.color.darker(0.6), 7));
}

void pictureCompleteButton(Canvas& c, int index) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2.0, cy = c.height() / 2.0 - 3,
                 r = std::min(c.width(), c.height()) / 2.0 - 8;
    static const Rgb colors[3] = {hex(0x1e88e5), hex(0xfb8c00), hex(0x43a047)};
    const Rgb base = colors[std::clamp(index, 0, 2)];
    roundButton(cr, cx, cy, r, base);
    const Rgb line = base.darker(0.6);
    if (index == 0) {
        iconHome(cr, cx, cy, r * 0.55, line);
    } else if (index == 1) {
        iconReplay(cr, cx, cy, r * 0.6, line);
    } else {
        // Two overlapping triangles make a "go on" sign. Their centres lie 0.2 r left and 0.25 r
        // right of the middle, and the right one is painted second, over the point of the left
        // one.
        iconPlay(cr, cx - r * 0.2, cy, r * 0.45, line);
        iconPlay(cr, cx + r * 0.25, cy, r * 0.45, line);
    }
}

void pictureMainPlayButton(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2.0, cy = c.height() / 2.0 - 4,
                 r = std::min(c.width(), c.height()) / 2.0 - 10;
    roundButton(cr, cx, cy, r, hex(0x3fbf3f));
    // The triangle is moved a little to the right because its bulk lies towards its left edge, and
    // up to make room for the word. The word's outline is derived by label: at r = 100 its size is
    // 32 and the outline 5.12.
    iconPlay(cr, cx + r * 0.08, cy - r * 0.14, r * 0.42, hex(0x1b5e20));
    text(cr, "PLAY", cx, cy + r * 0.5, label(r * 0.32, hex(0xffffff), hex(0x1b5e20)));
}

void pictureMainPlayRing(Canvas& c, int) {
    cairo_t* cr = c.cr();
    // The margin of 14 equals the radius of the glows centred on the ring below, so they just
    // reach the edge of the picture at its closest points. Larger glows need a larger margin.
    const double cx = c.width() / 2.0, cy = c.height() / 2.0, r = std::min(c.width(), c.height()) / 2.0 - 14;
    ellipsePath(cr, cx, cy, r, r);
    strokePath(cr, hex(0xffffff, 0.35), 10);
    // The dash pattern belongs to the cairo state; saving and restoring keeps it from breaking up
    // the star outlines drawn afterwards.
    cairo_save(cr);
    const double dash[2] = {26, 22};
    cairo_set_dash(cr, dash, 2, 0);
    ellipsePath(cr, cx, cy, r, r);
    strokePath(cr, hex(0xffd23f, 0.9), 6);
    cairo_restore(cr);
    for (int i = 0; i < 8; ++i) {
        // Eight stars stand 45 degrees apart on the ring. A four-pointed star looks the same after
        // a quarter turn, so the i * 45 leaves the even ones upright and sets the odd ones
        // diagonally, with points that follow the ring's radius in both cases.
        const double a = i * kPi / 4;
        const double x = cx + std::cos(a) * r, y = cy + std::sin(a) * r;
        glow(cr, x, y, 14, hex(0xffffff, 0.7));
        starPath(cr, x, y, 10, 4, 4, i * 45);
        fillOutline(cr, hex(0xfff59d), 1.5, hex(0xf57f17));
    }
}

void pictureMusicButton(Canvas& c, int on) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2.0, cy = c.height() / 2.0 - 2,
                 r = std::min(c.width(), c.height()) / 2.0 - 5;
    const Rgb base = on ? hex(0x8e5cd9) : hex(0x8a94a6);
    roundButton(cr, cx, cy, r, base);
    // iconMusic asks whether the music is off, the opposite of this picture's argument, hence the
    // negation.
    iconMusic(cr, cx, cy, r * 0.55, !on, base.darker(0.6));
}

void pictureRateUs(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2.0, cy = c.height() / 2.0 - 2,
                 r = std::min(c.width(), c.height()) / 2.0 - 4;
    roundButton(cr, cx, cy, r, hex(0xec407a));
    iconStar(cr, cx, cy - r * 0.18, r * 0.52, true);
    text(cr, "RATE", cx, cy + r * 0.55, label(r * 0.32, hex(0xffffff), hex(0x880e4f), 3));
}

void pictureTitle(Canvas& c, int) {
    // The word is set below the middle, at 58% of the height, because the fish rises above it. The
    // tenth of the width left over at the sides also has to take whatever part of the fish sticks
    // out past the word.
    drawLogo(c.cr(), c.width() / 2.0, c.height() * 0.58, c.width() * 0.9, true);
}

void pictureCompletePanel(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // The panel begins at y = 30 so that the ribbon, which covers y = 2 to 52, straddles its top
    // edge.
    panel(cr, 8, 30, w - 16, h - 40, 40, hex(0xfff6e0), hex(0x2a9d8f));
    // a ribbon across the top edge for the level title
    const double rx = w / 2 - 200, rw = 400, ry = 2, rh = 50;
    // The ribbon's two tails, mirrored by `side`, are painted before the ribbon so that it hides
    // their inner ends, which reach 10 units under it. The notch goes 14 units back inwards: with
    // w = 600 the ribbon starts at x = 100, the left tail runs from 74 to 110 and its notch lies
    // at 88.
    for (int side : {-1, 1}) {
        const double ex = side < 0 ? rx - 26 : rx + rw + 26, inner = side < 0 ? rx + 10 : rx + rw - 10;
        polygonPath(cr, {{inner, ry + 12},
                         {ex, ry + 12},
                         {ex + side * -14, ry + 12 + rh / 2},
                         {ex, ry + 12 + rh},
                         {inner, ry + 12 + rh}});
        flat(cr, hex(0xd9ecf7), 2.5);
    }
    roundRectPath(cr, rx, ry, rw, rh, 12);
    flatGradient(cr, hex(0xffffff), hex(0xe3f2fd), ry, ry + rh, 3, hex(0x1565c0));
    for (double x : {rx + 26, rx + rw - 26}) {
        starPath(cr, x, ry + rh / 2, 11, 5, 5);
        flat(cr, hex(0xffc43d), 2);
    }
    // soft bubbles in the corners of the body
    for (int i = 0; i < 5; ++i) {
        // Mirrored pairs climb from the lower corners towards the middle: each step goes 14 units
        // in and 18 up, and the radius grows from 5 to 9.
        ellipsePath(cr, 50 + i * 14, h - 60 - i * 18, 5 + i, 5 + i);
        strokePath(cr, hex(0x2a9d8f, 0.25), 2);
        ellipsePath(cr, w - 50 - i * 14, h - 60 - i * 18, 5 + i, 5 + i);
        strokePath(cr, hex(0x2a9d8f, 0.25), 2);
    }
}

void pictureShade(Canvas& c, int) {
    cairo_t* cr = c.cr();
    // An even black at 150 of 255, about 59% opaque; cairo_paint covers the whole canvas without
    // needing a path.
    cairo_set_source_rgba(cr, 0, 0, 0, 150.0 / 255.0);
    cairo_paint(cr);
}

void pictureEdgeMark(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    roundRectPath(cr, 2, 2, w - 4, h - 4, (w - 4) / 2);
    fillOutline(cr, hex(0xffffff, 0.85), 2, hex(0x7f1d1d));
    // Red bands of 14 with gaps of 14, since the step is 28. With h = 100 they start at 10, 38 and
    // 66; the next would start at 94 and fails the test.
    for (double y = 10; y < h - 10; y += 28) {
        roundRectPath(cr, 5, y, w - 10, 14, 5);
        fillPath(cr, hex(0xe53935));
    }
}

// The pop-up shown with the reward. It centres its content across the canvas, but the heights 78,
// 190 and 290 are fixed, so the picture has to stay tall enough for the last line.
void pictureRewardPopup(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    panel(cr, 6, 6, w - 12, h - 12, 40, hex(0xfff6e0), hex(0xe53935));
    TextStyle head = label(44, hex(0xfff36b), hex(0x7f1d1d), 8);
    head.fillBottom = hex(0xff9800);
    text(cr, "Video watched!", w / 2, 78, head);
    // Two bombs, 60 units left and right of the middle, to agree with the "+2 bombs" below; the
    // glow comes first so that it lies behind its bomb.
    for (int i = 0; i < 2; ++i) {
        glow(cr, w / 2 - 60 + i * 120, 190, 60, hex(0xfff59d, 0.6));
        drawBombShape(cr, w / 2 - 60 + i * 120, 195, 38);
    }
    text(cr, "+2 bombs", w / 2, 290, label(46, hex(0xffffff), hex(0x7f1d1d), 8));
}

void pictureOkButton(Canvas& c, int large) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    pillButton(cr, 3, 3, w - 6, h - 10, hex(0x43a047));
    // `large` changes only the size of the word; the green body follows the canvas by itself.
    text(cr, "OK", w / 2, h / 2 - 4, label(large ? 40 : 34, hex(0xffffff), hex(0x1b5e20), 6));
}

void picturePowerUpPanel(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // the pointer aims up at the lock it explains, 80 design units right of the panel centre
    const double tipX = w / 2 + unitDesignX(c, 80);
    // The same x serves for the tip and the base, so the pointer stands straight up: tip at y = 2,
    // box from y = 24, base at 30 inside it. The bubble stays empty; picturePowerUp paints
    // matching content without any background.
    speechBubble(cr, 8, 24, w - 16, h - 32, tipX, 2, tipX, 30, 18, false, hex(0xfff6e0), hex(0x2a9d8f));
}

// Text and icon for one power-up, in two versions: 0-3 with the "New power-up!" headline, from 4
// on with the name as the headline. The remainder by 4 finds the row, so 2 and 6 both show the
// electric rod.
void picturePowerUp(Canvas& c, int index) {
    cairo_t* cr = c.cr();
    const double w = c.width();
    const bool firstTime = index < 4;
    const PowerUp& p = kPowerUps[index % 4];
    TextStyle head = label(32, hex(0xfff36b), hex(0x8a4b00), 6);
    head.fillBottom = hex(0xff9800);
    head.maxWidth = w - 10;
    // the OK button covers the lower right corner (from 160 across and 190 down)
    if (firstTime) {
        text(cr, "New power-up!", w / 2, 22, head);
        TextStyle name = label(24, hex(0xffffff), p.color.darker(0.5), 5);
        name.maxWidth = w - 20;
        text(cr, p.name, w / 2, 60, name);
        roundButton(cr, 46, 124, 34, p.color);
        p.icon(cr, 46, 124, 20);
        TextStyle body = plainText(20, kBrown);
        // The explanation has the column from x = 92, right of the round button, to the picture's
        // edge. With w = 300 its centre is 92 + 104 = 196 and the limit of 202 keeps it between 95
        // and 297. The other branch uses the same column.
        body.maxWidth = w - 98;
        textLines(cr, p.explanation, 92 + (w - 92) / 2, 128, body);
    } else {
        // This replaces the whole style, including the orange lower fill and the width limit set
        // above, so the limit has to be set again.
        head = label(30, hex(0xffffff), p.color.darker(0.5), 6);
        head.maxWidth = w - 10;
        text(cr, p.name, w / 2, 24, head);
        roundButton(cr, 46, 106, 36, p.color);
        p.icon(cr, 46, 106, 21);
        TextStyle body = plainText(21, kBrown);
        body.maxWidth = w - 98;
        textLines(cr, p.explanation, 92 + (w - 92) / 2, 108, body);
    }
}

// The result heading: 0 for a win, 1 for a near miss, anything else for a failed level. Only the
// last has a second line.
void pictureVerdict(Canvas& c, int index) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    if (index == 0) {
        TextStyle s = label(60, hex(0xfff36b), hex(0x0d3b66), 10);
        s.fillBottom = hex(0xff9800);
        s.maxWidth = w - 10;
        text(cr, "Congratulations!", w / 2, h / 2, s);
    } else if (index == 1) {
        TextStyle s = label(64, hex(0xb9f6ca), hex(0x1b5e20), 10);
        s.fillBottom = hex(0x43a047);
        text(cr, "Good try!", w / 2, h / 2, s);
    } else {
        TextStyle s = label(54, hex(0xffcdd2), hex(0x7f1d1d), 9);
        s.fillBottom = hex(0xe53935);
        // the buttons rise to just below this picture: "Try again" keeps above them
        text(cr, "Level failed", w / 2, h * 0.33, s);
        text(cr, "Try again", w / 2, h * 0.72, label(28, hex(0xffffff), hex(0x7f1d1d), 6));
    }
}

void pictureBombHint(Canvas& c, int blank) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // the pointer aims left at the bomb button
    speechBubble(cr, 26, 6, w - 32, h - 14, 2, h / 2, 30, h / 2, 14, true, hex(0xffffff), hex(0xe53935));
    // the blank bubble gets its words from the game's labels
    if (blank) return;
    // Centred on the box, not on the picture, because the pointer takes up the left side: with w =
    // 300 the box spans x = 26 to 294, and its middle is 160.
    textLines(cr, "Tap the water\nto throw!", 26 + (w - 32) / 2, h / 2 - 2, plainText(24, hex(0x7f1d1d)));
}

void pictureHintPointer(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // a fat arrow whose tip, the picture's bottom middle, touches what it shows
    const double shaft = w * 0.22, head = w / 2 - 4;
    // Seven corners, clockwise from the top left of the shaft. The shaft is 0.44 of the width and
    // the head nearly all of it: with w = 60 they measure 26.4 and 52. The head starts at half the
    // height.
    polygonPath(cr, {{w / 2 - shaft, 4},
                     {w / 2 + shaft, 4},
                     {w / 2 + shaft, h * 0.5},
                     {w / 2 + head, h * 0.5},
                     {w / 2, h - 4},
                     {w / 2 - head, h * 0.5},
                     {w / 2 - shaft, h * 0.5}});
    flatGradient(cr, hex(0xfff36b), hex(0xff9800), 4, h - 4, 5, hex(0x8a4b00));
}

void pictureHintBar(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // blank: the game writes on it
    shadow(cr, w / 2, h / 2 + 4, w * 0.5, h * 0.5, 0.3);
    roundRectPath(cr, 6, 6, w - 12, h - 14, 26);
    fillOutline(cr, hex(0xfff6e0, 0.96), 5, hex(0x2a9d8f));
}

void pictureHintCard(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // blank: a ribbon for the title along the top, the body for the rule and its picture
    shadow(cr, w / 2, h / 2 + 6, w * 0.52, h * 0.52, 0.3);
    roundRectPath(cr, 8, 8, w - 16, h - 18, 30);
    fillOutline(cr, hex(0xfff6e0), 6, hex(0x2a9d8f));
    roundRectPath(cr, 26, 20, w - 52, 70, 22);
    // The gradient ends, 20 and 90, are the ribbon's top and bottom (20 + 70); keep them in step
    // with the rectangle above.
    flatGradient(cr, hex(0x48c9b0), hex(0x2a9d8f), 20, 90, 3, hex(0x1d6f65));
}

void pictureHintZone(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // the outline of where a cast counts: a light wash inside a dashed white edge
    roundRectPath(cr, 6, 6, w - 12, h - 12, 28);
    fillPath(cr, hex(0xffffff, 0.14));
    // The outline is laid out again for the edge because a cairo fill drops the path it has
    // painted.
    roundRectPath(cr, 6, 6, w - 12, h - 12, 28);
    const double dash[2] = {26, 14};
    cairo_set_dash(cr, dash, 2, 0);
    strokePath(cr, hex(0xffffff, 0.95), 7);
    // There is no save and restore here, so the dash is switched off by hand; otherwise later
    // strokes on this canvas would come out dashed.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void pictureStar(Canvas& c, int lit) {
    const double side = std::min(c.width(), c.height());
    // The margin is 5% of the side but at least 2 units, so small stars keep room for their
    // outline: a side of 100 gives r = 45, a side of 20 gives r = 8 instead of 9. The two rules
    // meet at 40.
    const double r = side / 2.0 - std::max(2.0, side * 0.05);
    iconStar(c.cr(), c.width() / 2.0, c.height() / 2.0, r, lit != 0);
}

void pictureMoreGames(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // the engine centres the game icon (80 tall) on this picture; the ribbon sits below it
    shadow(cr, w / 2, h / 2 + 4, w * 0.5, h * 0.5, 0.3);
    roundRectPath(cr, 4, 4, w - 8, h - 10, 26);
    flatGradient(cr, hex(0xb388ff), hex(0x7c4dff), 4, h - 6, 4, hex(0xffffff));
    roundRectPath(cr, 8, h - 31, w - 16, 24, 11);
    fillOutline(cr, hex(0xffc43d), 2, hex(0x8a4b00));
    TextStyle s = label(15, hex(0xffffff), hex(0x8a4b00), 3.5);
    s.maxWidth = w - 22;
    // y = h - 19 is the middle of the ribbon, which runs from h - 31 to h - 7.
    text(cr, "MORE GAMES", w / 2, h - 19, s);
}

void pictureGameIcon(Canvas& c, int game) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    roundRectPath(cr, 2, 2, w - 4, h - 4, 16);
    cairo_save(cr);
    // Confines the scene to the rounded tile, so the backgrounds and shapes need not respect its
    // corners. A cairo clip can only shrink, which is why the save before it and the restore after
    // the scene are needed.
    cairo_clip_preserve(cr);
    // 1 selects the harbour, any other value the islands. Both backgrounds list two colours at the
    // same stop, 0.62 or 0.6, which gives a sharp horizon instead of a blend.
    if (game == 1) {
        // the harbour game: a lighthouse over the sea
        paintVertical(cr, 0, h,
                      {{0, hex(0x4fc3f7)}, {0.62, hex(0xc9f0ff)}, {0.62, hex(0x1e88e5)}, {1, hex(0x0d47a1)}});
        polygonPath(cr,
                    {{w * 0.42, h * 0.2}, {w * 0.58, h * 0.2}, {w * 0.64, h * 0.72}, {w * 0.36, h * 0.72}});
        flat(cr, hex(0xffffff), 2);
        for (double y : {0.34, 0.52}) {
            cairo_rectangle(cr, w * 0.3, h * y, w * 0.4, h * 0.08);
            fillPath(cr, hex(0xe53935));
        }
        cairo_rectangle(cr, w * 0.4, h * 0.1, w * 0.2, h * 0.1);
        flat(cr, hex(0xffd23f), 2);
        glow(cr, w * 0.5, h * 0.15, w * 0.35, hex(0xfff59d, 0.6));
    } else {
        // the islands game: a palm island on turquoise water
        paintVertical(cr, 0, h,
                      {{0, hex(0x29d3ff)}, {0.6, hex(0xd5fbff)}, {0.6, hex(0x1fd1c6)}, {1, hex(0x067a8f)}});
        ellipsePath(cr, w * 0.5, h * 0.66, w * 0.36, h * 0.1);
        flat(cr, hex(0xfff1c9), 2);
        cairo_move_to(cr, w * 0.46, h * 0.64);
        cairo_curve_to(cr, w * 0.5, h * 0.45, w * 0.56, h * 0.35, w * 0.58, h * 0.3);
        strokePath(cr, hex(0x8d5a2b), 4);
        for (int i = 0; i < 5; ++i) {
            // The leaves fan out from the trunk's top at angles from -2.8 to 0 radians, where
            // negative sines point up. The added h * 0.08 makes them droop: the middle leaf still
            // ends above the trunk's top, while the first and last end below it.
            const double a = -2.8 + i * 0.7;
            cairo_move_to(cr, w * 0.58, h * 0.3);
            cairo_line_to(cr, w * 0.58 + std::cos(a) * w * 0.24, h * 0.3 + std::sin(a) * h * 0.12 + h * 0.08);
            strokePath(cr, hex(0x2fb35a), 6);
        }
    }
    cairo_restore(cr);
    // The frame is stroked after the clip is gone; inside it the outer half of the line would be
    // cut away.
    roundRectPath(cr, 2, 2, w - 4, h - 4, 16);
    strokePath(cr, hex(0xffffff), 4);
}

void pictureFullAd(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double h = c.height();
    // the squeezed level-complete layer shows this picture's pixel columns 129 to 1151 and its
    // download button below the middle: the content is centred over the button (the
    // picture's middle) and keeps to that window
    const double cx = c.fromPixels(640);
    // The picture's one source of random numbers, with a constant seed; it varies only the heights
    // of the fish near the bottom.
    Rng rng("MG_HC_FullAds_1");
    paintVertical(cr, 0, h,
                  {{0, hex(0x1565c0)}, {0.55, hex(0x4fc3f7)}, {0.55, hex(0x1e88e5)}, {1, hex(0x0d2c5e)}});
    // Faint sun rays: 18 wedges 20 degrees apart, each 0.15 radians (about 8.6 degrees) wide, so
    // the gaps are wider than the rays. They are painted before the harbour and therefore lie
    // behind it.
    for (int i = 0; i < 18; ++i) {
        const double a = i * kPi / 9;
        cairo_move_to(cr, cx, h * 0.35);
        cairo_line_to(cr, cx + std::cos(a) * 1000, h * 0.35 + std::sin(a) * 1000);
        cairo_line_to(cr, cx + std::cos(a + 0.15) * 1000, h * 0.35 + std::sin(a + 0.15) * 1000);
        cairo_close_path(cr);
        fillPath(cr, hex(0xffffff, 0.07));
    }
    // the harbour: pier, lighthouse and boats
    const double sea = h * 0.55, lx = cx - 380;
    // The waterline `sea` repeats the 0.55 at which the background changes from sky to water.
    // Change both together, or the pier, the lighthouse and the boats leave the horizon. The
    // pier's top, at sea - 30, is also the foot of the lighthouse.
    cairo_rectangle(cr, 0, sea - 30, cx - 60, 30);
    flat(cr, hex(0xa9784c), 3);
    for (double x = 40; x < cx - 60; x += 90) {
        cairo_rectangle(cr, x, sea, 12, 50);
        flat(cr, hex(0x7d5432), 2.5);
    }
    polygonPath(cr, {{lx - 25, sea - 250}, {lx + 25, sea - 250}, {lx + 50, sea - 30}, {lx - 50, sea - 30}});
    flat(cr, hex(0xffffff), 3);
    for (double y : {0.22, 0.34}) {
        cairo_rectangle(cr, lx - 55, h * y, 110, 28);
        fillPath(cr, hex(0xe53935));
    }
    glow(cr, lx, sea - 270, 90, hex(0xfff59d, 0.7));
    cairo_rectangle(cr, lx - 25, sea - 290, 50, 40);
    flat(cr, hex(0xffd23f), 3);
    for (int i = 0; i < 3; ++i) {
        // Boats at 20, 170 and 320 units right of the centre. A hull reaches from 10 above the
        // waterline to 20 below it, so it seems to sit in the water; mast and sail are measured
        // from the same point.
        const double x = cx + 20 + i * 150, y = sea + 10;
        cairo_move_to(cr, x - 60, y - 20);
        cairo_line_to(cr, x + 60, y - 20);
        cairo_line_to(cr, x + 40, y + 10);
        cairo_line_to(cr, x - 40, y + 10);
        cairo_close_path(cr);
        flat(cr, i == 1 ? hex(0xffb300) : hex(0xe4572e), 3);
        cairo_move_to(cr, x, y - 20);
        cairo_line_to(cr, x, y - 110);
        strokePath(cr, hex(0x5a3a14), 4);
        polygonPath(cr, {{x + 3, y - 108}, {x + 55, y - 40}, {x + 3, y - 30}});
        flat(cr, hex(0xffffff), 2.5);
    }
    for (int i = 0; i < 4; ++i) {
        // The step of 3 with the remainder by 8 gives the kinds 1, 4, 7 and 2, so no two fish are
        // alike and all stay in the valid range 0-7.
        drawSmallFish(cr, (i * 3 + 1) % 8, 0, cx - 470 + i * 250, h - 110 + rng.range(-20, 10), 110, 66);
    }
    TextStyle badge = label(30, hex(0xffffff), hex(0x8a4b00), 6);
    cairo_save(cr);
    // Origin and turn are set for the burst and its word together, so "NEW!" tilts with the star
    // and sits in its middle.
    cairo_translate(cr, cx + 320, 235);
    cairo_rotate(cr, 0.25);
    starPath(cr, 0, 0, 80, 60, 14);
    flat(cr, hex(0xffc43d), 4);
    text(cr, "NEW!", 0, 0, badge);
    cairo_restore(cr);
    // No leaping fish here: the heading has to stay narrow and centred on cx, 310 units to either
    // side, and the fish would stick out to the right.
    drawLogo(cr, cx, 110, 620, false);
    TextStyle sub = label(54, hex(0xfff36b), hex(0x0d3b66), 9);
    sub.fillBottom = hex(0xff9800);
    text(cr, "HARBOUR", cx, 205, sub);
    text(cr, "Sail, fish and build your own harbour!", cx, 470, label(34, hex(0xffffff), hex(0x0d2c5e), 7));
}

void pictureAdClose(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2.0, cy = c.height() / 2.0 - 1,
                 r = std::min(c.width(), c.height()) / 2.0 - 4;
    roundButton(cr, cx, cy, r, hex(0xe53935));
    iconClose(cr, cx, cy, r * 0.55, hex(0x7f1d1d));
}

void pictureAdDownload(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    pillButton(cr, 3, 3, w - 6, h - 10, hex(0x43a047));
    iconDownload(cr, 32, h / 2 - 5, 16, hex(0x1b5e20));
    TextStyle s = label(36, hex(0xffffff), hex(0x1b5e20), 6);
    // Leaves room for the icon, which ends at x = 48. With w = 240 the word may be 168 wide around
    // x = 138, so it stays between 54 and 222.
    s.maxWidth = w - 72;
    text(cr, "DOWNLOAD", w / 2 + 18, h / 2 - 4, s);
}

void pictureParticleStar(Canvas& c, int) {
    cairo_t* cr = c.cr();
    const double cx = c.width() / 2.0, cy = c.height() / 2.0;
    glow(cr, cx, cy, c.width() / 2.0, hex(0xffffff, 0.55));
    starPath(cr, cx, cy, c.width() * 0.46, c.width() * 0.14, 4);
    fillPath(cr, hex(0xffffff));
    // A smaller star turned by 45 degrees fills the gaps of the first, giving four long and four
    // short rays. The radii come from the width alone, so the picture should be square.
    starPath(cr, cx, cy, c.width() * 0.28, c.width() * 0.1, 4, 45);
    fillPath(cr, hex(0xffffff, 0.9));
}

void pictureParticleFire(Canvas& c, int) {
    cairo_t* cr = c.cr();
    // a puff of flame: hot white-gold core, orange lumps, a dark red rim fading out; the smoke
    // particles darken it to grey as they age
    const double cx = c.width() / 2.0, cy = c.height() / 2.0, r = std::min(c.width(), c.height()) / 2.0;
    glow(cr, cx, cy, r * 0.98, hex(0xb3261e, 0.6));
    for (int i = 0; i < 7; ++i) {
        // Seven lumps around the middle, alternating between larger ones further out and smaller
        // ones closer in, for an uneven edge. The furthest reach is 0.38 + 0.5 = 0.88 r, inside
        // the red rim's 0.98 r. The golden core follows last, on top of them.
        const double a = i * 2 * kPi / 7 + 0.4, d = r * (i % 2 ? 0.3 : 0.38);
        glow(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, r * (i % 2 ? 0.42 : 0.5), hex(0xff7b00, 0.75));
    }
    glow(cr, cx, cy, r * 0.56, hex(0xffc43d, 0.95));
    glow(cr, cx, cy, r * 0.3, hex(0xfffbe6, 1.0));
}

void pictureConfetti(Canvas& c, int) {
    cairo_t* cr = c.cr();
    // three bold pieces per particle: the emitter has no colour variance, the picture does
    cairo_save(cr);
    // The pieces have fixed places and ignore the canvas size; together they need about 31 units
    // each way, and a smaller picture would cut them off.
    cairo_translate(cr, 10, 10);
    cairo_rotate(cr, 0.4);
    cairo_rectangle(cr, -7, -4, 14, 8);
    fillPath(cr, hex(0xff4f7b));
    cairo_restore(cr);
    ellipsePath(cr, 23, 11, 5, 5);
    fillPath(cr, hex(0xffd23f));
    cairo_save(cr);
    cairo_translate(cr, 16, 24);
    cairo_rotate(cr, -0.5);
    cairo_move_to(cr, -9, 0);
    // The first curve pulls up and then down, and the second adds a small rise, so the stroke
    // becomes a wavy streamer.
    cairo_curve_to(cr, -4, -6, 0, 6, 4, 0);
    cairo_curve_to(cr, 6, -3, 8, -2, 9, 0);
    strokePath(cr, hex(0x2a7de1), 4);
    cairo_restore(cr);
}

}  // namespace assetgen
