/*
 * Renders PNG pages for judging the generated pictures by eye: a contact sheet with the pictures
 * side by side, and mock-ups of the game's screens built from the same files. Both entry points
 * read the pictures back from the asset folder through a PictureCache, which owns the loaded
 * surfaces. For a mock-up, a Stage wraps one canvas in the engine's coordinate system, and the
 * draw functions place Nodes on it from back to front. Nesting is carried by cairo's save and
 * restore stack, so a begin() or squeeze() needs its own end() before the function returns. Popup
 * screens are painted over a play scene that is already on the same stage.
 */
#include "tools/assetgen/Sheet.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/assetgen/Canvas.hpp"
#include "tools/assetgen/Scenery.hpp"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The length test comes first because the unsigned subtraction would wrap for a string shorter
// than the tail.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

/// Pictures loaded from the asset folder, kept until the preview ends.
class PictureCache {
public:
    explicit PictureCache(std::string folder) : m_folder(std::move(folder)) {}
    // Null entries stand for pictures that failed to load and own nothing.
    ~PictureCache() {
        for (auto& [name, s] : m_pictures) {
            if (s) cairo_surface_destroy(s);
        }
    }
    // The cache owns raw surfaces, so a copy would destroy each of them a second time.
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Returns a borrowed surface that stays valid as long as the cache, or null when the file
    // cannot be read. A failure is stored too, so a missing picture is tried on disk only once.
    cairo_surface_t* get(const std::string& name) {
        auto it = m_pictures.find(name);
        if (it != m_pictures.end()) return it->second;
        cairo_surface_t* s = cairo_image_surface_create_from_png((m_folder + "/" + name).c_str());
        // Cairo reports a failed load through the surface's status and not with a null pointer, so
        // the status has to be turned into null here for callers to test.
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            s = nullptr;
        }
        m_pictures[name] = s;
        return s;
    }

private:
    std::string m_folder;
    std::map<std::string, cairo_surface_t*> m_pictures;
};

// Placement of one picture in its parent's space. The anchor is a fraction of the picture's size
// measured from its bottom left, and it is the point that lands on (x, y) and about which scale
// and rotation act.
struct Node {
    double x = 0, y = 0;
    double sx = 1, sy = 1;
    double ax = 0.5, ay = 0.5;
    double rotation = 0;  // degrees, clockwise
    double opacity = 1;
    bool flip = false;
};

/// Draws pictures the way the engine places sprites: origin bottom-left, y up,
/// parent = position + R·S·(p − anchor × size), the 1024 × 768 design stretched to the
/// canvas per axis (exact fit).
class Stage {
public:
    // Moves the origin to the bottom left and turns y upwards, in design units. At the default
    // 1280 × 768 the x scale is 1.25 and the y scale 1, so pictures look widened unless their node
    // narrows them.
    Stage(PictureCache& cache, int w = 1280, int h = 768) : m_cache(cache), m_canvas(w, h) {
        cairo_t* cr = m_canvas.cr();
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        cairo_translate(cr, 0, h);
        cairo_scale(cr, w / 1024.0, -h / 768.0);
    }
    // Direct drawing through this context uses the current design or node space, not canvas
    // pixels.
    cairo_t* cr() { return m_canvas.cr(); }

    /// Draws the picture and leaves the node's own space (its pixels, y up) current, so that
    /// children can be drawn before `end()`.
    void begin(const std::string& picture, const Node& n) {
        cairo_t* cr = m_canvas.cr();
        // This outer save is the one end() restores. It is made before any early return, so
        // begin() and end() balance even when the picture is missing.
        cairo_save(cr);
        cairo_surface_t* s = m_cache.get(picture);
        // A missing picture counts as 0 × 0, which makes the anchor offset vanish: its children
        // are then placed from the node's position itself.
        const double w = s ? cairo_image_surface_get_width(s) : 0,
                     h = s ? cairo_image_surface_get_height(s) : 0;
        cairo_translate(cr, n.x, n.y);
        // With y pointing up, a positive cairo angle turns counter-clockwise on screen, so the
        // sign is reversed to make the node's degrees clockwise.
        cairo_rotate(cr, -n.rotation * kPi / 180);
        cairo_scale(cr, n.sx, n.sy);
        // Applied last so that the offset is in the picture's own pixels and is rotated and scaled
        // with it.
        cairo_translate(cr, -n.ax * w, -n.ay * h);
        if (!s || n.sx == 0 || n.sy == 0) return;
        // Image rows run downwards, so y is turned back for the picture alone. The inner restore
        // undoes this and the mirroring before children are drawn, so a flipped node does not flip
        // its children.
        cairo_save(cr);
        cairo_translate(cr, 0, h);
        cairo_scale(cr, 1, -1);
        if (n.flip) {
            // Moving by the width first keeps the mirrored picture within 0 to w: the pixel column
            // at x lands at w − x.
            cairo_translate(cr, w, 0);
            cairo_scale(cr, -1, 1);
        }
        // clipped to the picture: a stretched one-pixel line must not bleed past its ends
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_clip(cr);
        cairo_set_source_surface(cr, s, 0, 0);
        // The filter belongs to the source pattern, so it must be set after the source. Strong
        // enlargement, such as the rope's, then keeps hard edges where smoothing would fade them
        // out.
        if (n.sx > 3 || n.sy > 3) cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        // Opacity applies to this picture only; children use their own.
        cairo_paint_with_alpha(cr, n.opacity);
        cairo_restore(cr);
    }
    // Closes one begin() or one squeeze(), whichever is innermost.
    void end() { cairo_restore(m_canvas.cr()); }
    void sprite(const std::string& picture, const Node& n) {
        begin(picture, n);
        end();
    }
    /// A label as the engine's TTF label draws it: centred on its position.
    void label(const std::string& s, double x, double y, double size, const Rgb& color, double sx = 1,
               double sy = 1) {
        cairo_t* cr = m_canvas.cr();
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // The negative y scale cancels the stage's upward y, without which the glyphs would stand
        // on their heads.
        cairo_scale(cr, sx, -sy);
        cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, s.c_str(), &e);
        cairo_font_extents_t fe;
        cairo_font_extents(cr, &fe);
        // Half the advance centres the text across. The baseline is lowered by half of ascent
        // minus descent, which puts the middle of the font's line, not of the particular letters,
        // on the position.
        cairo_move_to(cr, -e.x_advance / 2, (fe.ascent - fe.descent) / 2);
        setColor(cr, color);
        cairo_show_text(cr, s.c_str());
        cairo_restore(cr);
    }
    /// Enters a layer squeezed the way the main and level-complete screens are.
    void squeeze() {
        cairo_t* cr = m_canvas.cr();
        cairo_save(cr);
        // narrowed about the left edge and moved 113 along: centred
        cairo_translate(cr, 113, 0);
        // A design x becomes 113 + 0.78x, so 512 stays at about 512 while 0 and 1024 move to 113
        // and about 912. Backgrounds drawn here with an x scale of 1.285 regain their full width,
        // as 1.285 × 0.78 is about 1.
        cairo_scale(cr, 0.78, 1);
    }
    bool save(const std::string& path) { return m_canvas.savePng(path); }

private:
    // Held by reference: the cache must outlive the stage.
    PictureCache& m_cache;
    Canvas m_canvas;
};

// The default x scale of 0.8 cancels the 1.25 stretch of a 1280-wide canvas, so the picture keeps
// its proportions. Children of a node pass 1, 1 because they already inherit the parent's scale.
Node at(double x, double y, double sx = 0.8, double sy = 1) {
    Node n;
    n.x = x;
    n.y = y;
    n.sx = sx;
    n.sy = sy;
    return n;
}

Node anchored(Node n, double ax, double ay) {
    n.ax = ax;
    n.ay = ay;
    return n;
}

// The level counts from 0, so 7 is the scene saved as play_level8. The setting picks the
// background picture and counts from 1.
struct PlayPreview {
    int level;
    int setting;
    int mode;  // -1 plain, 0 two-fish hook, 1 catch count, 2 net
};

// Paints a whole play screen from back to front: background, boat, wave, swimmers, line or net,
// then the buttons and counters. Later sprites cover earlier ones, so the order of the calls is
// part of the picture.
void drawPlay(Stage& st, const PlayPreview& p) {
    // Levels count from 0 here, so the second rod starts with the twelfth level.
    const bool upper = p.level > 10;
    st.sprite("bg_" + std::to_string(p.setting) + ".png", at(512, 384, 1, 1));
    st.sprite("back_button.png", at(100, 723));
    // boat with its crew; rocked by one degree
    Node boat = anchored(at(463.04, 490), 0.5, 0.25);
    boat.rotation = 1;
    // From here to end(), positions are in the boat picture's pixels and follow its one-degree
    // tilt and 0.8 narrowing.
    st.begin("bot.png", boat);
    st.sprite("water_ani_3.png", at(32.43, 129.7, 1, 1));
    st.sprite("pondle_back.png", at(100.36, 126.78, 1, 1));
    const bool twoFish = p.mode == 0;
    const std::string hook = twoFish ? "rod_2_huk.png" : "rod_1_huk.png";
    const double hookAx = twoFish ? 0.5 : 0.15;
    // The net mode has no rod, and further down no line or hook either.
    if (p.mode != 2) {
        st.sprite(upper ? "rod_2.png" : "rod_1.png", anchored(at(86.25, 74.9, 1, 1), 0.8, 0.2));
    }
    // Drawn after the rod, so that the rod lies between the back and front pictures of the crew.
    st.sprite("pondle_up.png", at(100.36, 126.78, 1, 1));
    st.end();
    // Settings 4 and 5 have a wave of their own; the others share wave_1. The strip comes after
    // the boat so that it overlaps it.
    st.sprite(p.setting > 3 ? "bg_" + std::to_string(p.setting) + "_wave.png" : "wave_1.png",
              at(462, 460, 1, 1));
    // swimmers
    const double lanes[8][2] = {{203.96, 221.63}, {220.49, 339.01}, {380.68, 289.56}, {611.87, 393.48},
                                {902.4, 297.02},  {701.69, 242.06}, {86.25, 291.99},  {537.94, 291.02}};
    for (int i = 0; i < 8; ++i) {
        Node f = at(lanes[i][0], lanes[i][1]);
        // Odd swimmers are mirrored and show their second frame, so the shoal does not look
        // uniform: number 3 is fish_3_ani_2, flipped.
        f.flip = i % 2 == 1;
        st.sprite("fish_" + std::to_string(i) + "_ani_" + std::to_string(1 + i % 2) + ".png", f);
    }
    const double big[3][2] = {{1030, 250}, {780, 150}, {120, 150}};
    for (int i = 0; i < 3; ++i) {
        Node b = at(big[i][0], big[i][1]);
        b.flip = i == 1;
        // Three consecutive big fish, starting at a number from 1 to 4. Level 7 gives 7 % 4 = 3
        // and so fish 4, 5 and 6, the highest numbers this can reach.
        st.sprite("big_fish_" + std::to_string(i + (p.level % 4) + 1) + "_ani_1.png", b);
    }
    const double junk[4][2] = {{285.35, 147.7}, {668, 157}, {379.06, 125.32}, {515.57, 136.35}};
    for (int i = 0; i < 4; ++i)
        st.sprite("dust_" + std::to_string(i + 1) + ".png", at(junk[i][0], junk[i][1]));
    // The remainder scatters the heights between 60 and 359: bubble 6 has 318 % 300 = 18 and sits
    // at y 78.
    for (int i = 0; i < 8; ++i) st.sprite("bubble.png", at(70 + i * 120, 60 + (i * 53) % 300, 0.7, 0.7));
    // the line and hook in mid-cast, aimed at a point in the water
    const double lineX = upper ? 322 : 310, lineY = upper ? 667 : 608, tx = 560, ty = 330;
    if (p.mode != 2) {
        // The angle is negated because node rotation is clockwise. For the first rod the line runs
        // 250 right and 278 down, which gives an aim of about 48 degrees. The rope hangs straight
        // down when unrotated, hence the 90 taken off: −42 swings its lower end to the right.
        const double aim = -std::atan2(ty - lineY, tx - lineX) * 180 / kPi;
        // Anchored at its top, the one-pixel-high rope is stretched by the distance to the target,
        // about 374 for the first rod, so that its lower end meets the hook.
        Node rope = anchored(at(lineX, lineY, 1, std::hypot(tx - lineX, ty - lineY)), 0.5, 1);
        rope.rotation = aim - 90;
        st.sprite("rope.png", rope);
        // The hook hangs from the line's end by its top edge and takes the same rotation, so the
        // two stay in one direction.
        Node flying = anchored(at(tx, ty), hookAx, 1);
        flying.rotation = aim - 90;
        st.sprite(hook, flying);
        st.label("+10", 240, 370, 40, hex(0xffff00), 0.8, 1);
    } else {
        st.sprite("zali_0.png", at(560, 300));
        Node open = at(300, 250);
        // The catch is placed in the net picture's pixels and so moves and narrows with it.
        st.begin("zali_1.png", open);
        st.sprite("fish_0_ani_1.png", at(112.19, 50.91, 1, 1));
        st.sprite("fish_3_ani_1.png", at(73.28, 116.73, 1, 1));
        st.sprite("dust_2.png", at(123.22, 114.79, 1, 1));
        st.end();
        // The same net once more, over the catch, so that the fish appear inside it and not in
        // front of it.
        st.sprite("zali_1.png", open);
    }
    // head-up display
    const int bar[5][2] = {{8, 200}, {0, 290}, {1, 380}, {2, 470}, {3, 560}};
    for (const auto& b : bar) {
        Node n = at(b[1], 723);
        // 255.0 keeps the division from being done in integers, which would give 0 and hide the
        // button.
        if (b[0] == 8 && p.level >= 3) n.opacity = 100 / 255.0;
        st.sprite("btn_" + std::to_string(b[0]) + ".png", n);
    }
    // Locks cover buttons 1, 2 and 3 at x 380, 470 and 560; button 0 at 290 stays open.
    for (int i = 1; i < 4; ++i) st.sprite("lock_button.png", at(290 + 90 * i, 723));
    st.sprite("btn_7.png", at(721.79, 719.36));
    // The integer division raises the number by 20 every ten levels: 80 for level 7, 100 for level
    // 12.
    st.label(std::to_string(80 + 20 * (p.level / 10)), 721, 714.01, 32, hex(0x0000ff), 0.8, 1);
    if (p.mode == 1) {
        st.sprite("fish_button.png", at(926.4, 696.99));
        st.sprite("fish_3.png", at(926.4, 696.99));
        st.label(std::to_string(p.level / 2 + 5), 966, 667, 40, hex(0xffffff), 0.8, 1);
        // The catch-count screen shows its fish target in this corner, so the remaining buttons
        // and plates are left out.
        return;
    }
    st.sprite("btn_4.png", at(45, 607));
    st.label("3", 44, 575, 30, hex(0xff0000), 0.8, 1);
    st.sprite("video_button.png", at(45, 495));
    st.sprite("btn_5.png", at(928.02, 660));
    st.label("12450", 935, 662, 30, hex(0x5e2323), 0.8, 1);
    st.sprite("btn_6.png", at(907.59, 727));
    st.label("120/" + std::to_string(20 * p.level + 50), 920, 728, 30, hex(0x5e2323), 0.8, 1);
}

// Expects a play scene already on the stage: the black picture goes over it, then the panel and
// its buttons.
void drawPause(Stage& st) {
    st.sprite("black.png", at(512, 384, 1, 1));
    st.sprite("level_complete_pop.png", at(512, 420, 1, 1));
    st.sprite("resume_button.png", at(512, 550, 1, 1));
    st.sprite("replay_button.png", at(512, 400, 1, 1));
    st.sprite("home_button.png", at(512, 250, 1, 1));
}

// Lays a power-up popup over a play scene. The lock must be 0 to 3, as it indexes the picture
// tables directly; firstTime chooses between the two sets.
void drawPowerUp(Stage& st, int lock, bool firstTime) {
    static const char* first[4] = {"1long_thred_1.png", "1huk_2fish_catch.png", "1electric_rod.png",
                                   "1zali_catch_fish.png"};
    static const char* again[4] = {"long_thred_1.png", "huk_2fish_catch.png", "electric_rod.png",
                                   "zali_catch_fish.png"};
    // The popup follows its button, with its centre 80 to the left: lock 3 gives 480 for the
    // button at 560.
    const double x = 210 + 90 * lock;
    st.sprite("black.png", at(512, 384, 1, 1));
    st.sprite("popup_ui.png", at(x, 530));
    st.sprite(firstTime ? first[lock] : again[lock], at(x, 530));
    st.sprite("ok_button.png", at(x + 60, 420));
}

void drawReward(Stage& st) {
    st.sprite("black.png", at(512, 384, 1, 1));
    st.sprite("hint_got_pop.png", at(512, 410, 1, 1));
    st.sprite("ok_button_hint.png", at(512, 220));
}

// Paints the level-complete screen for 0 to 3 stars and closes its own squeeze, so another screen
// can be drawn over it.
void drawComplete(Stage& st, int stars) {
    st.squeeze();
    st.sprite("level_complete_bg.png", at(512, 384, 1.285, 1));
    st.sprite("level_complete_pop.png", at(512, 384, 1, 1));
    st.label("LEVEL 12", 512, 640, 50, hex(0x0066cc));
    const double slots[3][2] = {{362, 450}, {512, 490}, {662, 450}};
    for (int k = 0; k < 3; ++k) {
        Node n = at(slots[k][0], slots[k][1], 1, 1);
        n.opacity = 150 / 255.0;
        st.sprite("star_back.png", n);
        // The faint back star is drawn in all three slots and a lit one covers it for each star
        // earned.
        if (k < stars) st.sprite("star_up.png", at(slots[k][0], slots[k][1], 1, 1));
    }
    st.sprite(stars >= 2 ? "congratulation.png" : (stars == 1 ? "tex_1.png" : "tex_2.png"),
              at(512, 320, 1, 1));
    const double buttons[3] = {342, 514, 682};
    for (int k = 0; k < 3; ++k) {
        Node n = at(buttons[k], 210, 1, 1);
        // The third button is dimmed with one star or none, matching the verdict pictures below
        // two stars.
        if (k == 2 && stars <= 1) n.opacity = 100 / 255.0;
        st.sprite("com_btn_" + std::to_string(k) + ".png", n);
    }
    st.end();
}

// The main menu. Under the squeeze, x positions may lie outside 0 to 1024 and still be on screen:
// −30 lands at about 90.
void drawMain(Stage& st) {
    st.squeeze();
    st.sprite("main_bg.png", at(512, 384, 1.285, 1));
    st.sprite("music_on_button.png", at(-30, 710, 1, 1));
    Node title = at(512, 550, 1, 1);
    title.rotation = -3;
    st.sprite("title.png", title);
    Node ring = at(512, 280, 1, 1);
    ring.rotation = 20;
    st.sprite("main_play_button_round_ani.png", ring);
    st.sprite("main_play_button.png", at(512, 270, 1, 1));
    st.sprite("QX_rateus_button.png", at(996, 710, 1, 1));
    st.begin("CM_MG_Bg.png", at(90, 211, 1, 1));
    st.sprite("CM_HC_Icon_1.png", at(65, 65, 1, 1));
    // Closes the icon's frame; the next call closes the squeeze.
    st.end();
    st.end();
}

// Shows one page, counted from 1, of a strip on which each page is 1024 wide. Page 3 shifts the
// strip's positions by −2048.
void drawLevels(Stage& st, int page) {
    const double shift = -1024.0 * (page - 1);
    st.sprite("level_bg_" + std::to_string(page) + ".png", at(512, 384, 1, 1));
    // All plants are drawn on each page, and those of other pages fall outside the canvas. The
    // anchor is the bottom middle, as PlantSpot's positions require.
    for (const PlantSpot& pl : kPlantSpots)
        st.sprite(pl.picture, anchored(at(pl.x + shift, pl.y, 1, 1), 0.5, 0));
    for (int i = 0; i < 50; ++i) {
        const double x = kLevelButtons[i].x + shift;
        // The margin of 100 keeps buttons that straddle the page's edge.
        if (x < -100 || x > 1124) continue;
        Node b = at(x, kLevelButtons[i].y);
        // Sample results for the first six levels: 0, 3, 2, 1, 0 and 3 stars. Level 7 has none but
        // is not dimmed, so it reads as the next one to play; later ones are faded.
        const int stars = i < 6 ? (i * 7) % 4 : 0;
        if (i > 6) b.opacity = 100 / 255.0;
        st.begin("level_button.png", b);
        st.label(std::to_string(i + 1), 45, 40, 30, hex(0x990000));
        const double slots[3][2] = {{15, 100}, {45, 110}, {75, 100}};
        for (int j = 0; j < 3; ++j)
            st.sprite(j < stars ? "level_star_up.png" : "level_star_back.png",
                      at(slots[j][0], slots[j][1], 1, 1));
        st.end();
    }
    st.sprite("back_button.png", at(50, 720));
    st.sprite("pre_button.png", at(80, 600));
    st.sprite("next_button.png", at(944, 600));
    st.sprite("levels.png", at(512, 700));
}

// The picture is drawn twice: stretched to fill the sides that the squeeze leaves free, then at
// its normal scale on top.
void drawSplash(Stage& st) {
    st.squeeze();
    st.sprite("SpaceScreenLandscape.png", at(512, 384, 1.285, 1));
    st.sprite("SpaceScreenLandscape.png", at(512, 384, 1, 1));
    st.end();
}

void drawLoading(Stage& st) {
    st.sprite("Loading_BG.png", at(512, 384, 1, 1));
    st.sprite("Loading_2.png", at(512, 384, 1, 1));
}

// The finished screen has already left its squeeze, so the advertisement enters a new one. Nested
// squeezes would multiply to about 0.61.
void drawHouseAd(Stage& st) {
    drawComplete(st, 2);
    st.squeeze();
    st.sprite("MG_HC_FullAds_1.png", at(512, 384, 1.285, 1));
    st.sprite("CM_HC_Close.png", at(979, 725, 1, 1));
    st.sprite("CM_HC_Download.png", at(512, 178, 1, 1));
    st.end();
}

void drawBoatCloseUp(Stage& st, bool upper) {
    cairo_t* cr = st.cr();
    cairo_save(cr);
    paintVertical(cr, 0, 768, {{0, hex(0x9fd8f5)}, {1, hex(0x2f7fc0)}});
    cairo_translate(cr, 560, 180);
    // Enlarges about the boat's anchor, which the translation has put at (560, 180); the boat is
    // therefore placed at the origin.
    cairo_scale(cr, 2.6, 2.6);
    Node boat = anchored(at(0, 0), 0.5, 0.25);
    st.begin("bot.png", boat);
    st.sprite("water_ani_4.png", at(32.43, 129.7, 1, 1));
    st.sprite("pondle_back.png", at(100.36, 126.78, 1, 1));
    st.sprite(upper ? "rod_2.png" : "rod_1.png", anchored(at(86.25, 74.9, 1, 1), 0.8, 0.2));
    // Here the hook hangs inside the boat's node, so its position is in boat pixels; a negative x
    // is to the left of the picture.
    st.sprite(upper ? "rod_2_huk.png" : "rod_1_huk.png",
              anchored(at(upper ? -55 : -66, upper ? 210 : 148, 1, 1), upper ? 0.5 : 0.15, 1));
    st.sprite("pondle_up.png", at(100.36, 126.78, 1, 1));
    st.end();
    st.sprite("wave_1.png", at(0, -30, 1, 1));
    cairo_restore(cr);
}

// Shows both frames of each fish side by side. The scale of 1.6 by 2.0 keeps the usual 0.8 ratio,
// so the fish are doubled without distortion.
void drawFishFrames(Stage& st) {
    cairo_t* cr = st.cr();
    paintVertical(cr, 0, 768, {{0, hex(0x6fc3f0)}, {1, hex(0x0d4f8a)}});
    // Two fish to a row: fish 5 has its frames at x 560 and 750, y 500.
    for (int i = 0; i < 8; ++i) {
        for (int f = 0; f < 2; ++f) {
            st.sprite("fish_" + std::to_string(i) + "_ani_" + std::to_string(f + 1) + ".png",
                      at(90 + f * 190 + (i % 2) * 470, 700 - (i / 2) * 100, 1.6, 2.0));
        }
    }
    // Three big fish to a row: number 5 starts at x 430, y 120.
    for (int i = 1; i <= 6; ++i) {
        for (int f = 0; f < 2; ++f) {
            st.sprite("big_fish_" + std::to_string(i) + "_ani_" + std::to_string(f + 1) + ".png",
                      at(90 + f * 170 + ((i - 1) % 3) * 340, 250 - ((i - 1) / 3) * 130, 0.8 * 0.8, 0.8));
        }
    }
}

}  // namespace

// Lays the pictures out in a grid of captioned cells, each on a checkerboard and at its in-game
// width ratio. Returns whether the sheet could be saved.
bool writeContactSheet(const std::string& folder, const std::vector<SheetPicture>& all,
                       const std::string& out) {
    PictureCache cache(folder);
    std::vector<SheetPicture> pictures;
    for (const SheetPicture& p : all) {
        // Entries that are not PNGs or cannot be loaded are dropped here, so the drawing loop can
        // use the cached surfaces without a null test.
        if (endsWith(p.name, ".png") && cache.get(p.name)) pictures.push_back(p);
    }
    const int cols = 10, cellW = 200, cellH = 170;
    const int rows = static_cast<int>((pictures.size() + cols - 1) / cols);
    // The row count is rounded up, 23 pictures taking 3 rows, and is at least 1 so that an empty
    // list still gives a canvas with a height.
    Canvas sheet(cols * cellW, std::max(1, rows) * cellH);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.93);
    cairo_paint(cr);
    for (size_t i = 0; i < pictures.size(); ++i) {
        // The integer division and remainder must happen before the scaling: picture 23 is in
        // column 3 of row 2, at (600, 340).
        const double x0 = static_cast<double>(i % cols) * cellW, y0 = static_cast<double>(i / cols) * cellH;
        // a checkerboard shows transparency
        for (int cy = 0; cy < 14; ++cy) {
            for (int cx = 0; cx < 19; ++cx) {
                cairo_rectangle(cr, x0 + 5 + cx * 10, y0 + 5 + cy * 10, 10, 10);
                const double g = (cx + cy) % 2 ? 0.8 : 0.62;
                cairo_set_source_rgb(cr, g, g, g);
                cairo_fill(cr);
            }
        }
        cairo_surface_t* s = cache.get(pictures[i].name);
        const double w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
        const double shown = pictures[i].shown;
        // The largest scale that fits the 190 × 140 board, but no more than double. A 1024 × 768
        // picture shown at 1.25 is limited by its width, 190 / 1280 or about 0.15; a 40 × 40 one
        // stops at 2.
        const double k = std::min({190.0 / (w * shown), 140.0 / h, 2.0});
        cairo_save(cr);
        cairo_translate(cr, x0 + 5 + (190 - w * shown * k) / 2, y0 + 5 + (140 - h * k) / 2);
        // The stretch goes into x only, while the caption gives the file's real pixel size.
        cairo_scale(cr, k * shown, k);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        TextStyle t;
        t.size = 11;
        t.fill = hex(0x111111);
        t.outlineWidth = 0;
        t.shadow = false;
        t.maxWidth = cellW - 6;
        const std::string caption = pictures[i].name + " " + std::to_string(static_cast<int>(w)) + "x" +
                                    std::to_string(static_cast<int>(h));
        text(cr, caption, x0 + cellW / 2.0, y0 + 156, t);
    }
    return sheet.savePng(out);
}

// Draws each mock-up on a stage of its own and returns how many were saved. A failed save is not
// counted and does not stop the rest.
int writePreviews(const std::string& folder, const std::string& outFolder) {
    // One cache serves all the shots, so a picture used on several screens is decoded once.
    PictureCache cache(folder);
    int written = 0;
    auto shot = [&](const std::string& name, auto&& draw, int w = 1280, int h = 768) {
        Stage st(cache, w, h);
        draw(st);
        if (st.save(outFolder + "/" + name)) ++written;
    };
    // The file names count levels from 1, the previews from 0.
    shot("play_level1.png", [](Stage& st) { drawPlay(st, {0, 1, -1}); });
    shot("play_level8.png", [](Stage& st) { drawPlay(st, {7, 4, 0}); });
    shot("play_level13.png", [](Stage& st) { drawPlay(st, {12, 4, 1}); });
    shot("play_level14.png", [](Stage& st) { drawPlay(st, {13, 5, 0}); });
    shot("play_level17.png", [](Stage& st) { drawPlay(st, {16, 3, 2}); });
    shot("play_level2.png", [](Stage& st) { drawPlay(st, {1, 2, -1}); });
    shot("pause.png", [](Stage& st) {
        // The scene goes first: the popup functions only paint over what is there.
        drawPlay(st, {0, 1, -1});
        drawPause(st);
    });
    shot("powerup_first.png", [](Stage& st) {
        drawPlay(st, {3, 5, -1});
        drawPowerUp(st, 0, true);
    });
    shot("powerup_net.png", [](Stage& st) {
        drawPlay(st, {16, 3, 2});
        drawPowerUp(st, 3, false);
    });
    shot("reward.png", [](Stage& st) {
        drawPlay(st, {5, 2, -1});
        drawReward(st);
    });
    shot("complete3.png", [](Stage& st) { drawComplete(st, 3); });
    shot("complete1.png", [](Stage& st) { drawComplete(st, 1); });
    shot("complete0.png", [](Stage& st) { drawComplete(st, 0); });
    shot("main.png", [](Stage& st) { drawMain(st); });
    for (int p = 1; p <= 5; ++p) {
        shot("levels_p" + std::to_string(p) + ".png", [p](Stage& st) { drawLevels(st, p); });
    }
    shot("splash.png", [](Stage& st) { drawSplash(st); });
    shot("loading.png", [](Stage& st) { drawLoading(st); });
    shot("house_ad.png", [](Stage& st) { drawHouseAd(st); });
    shot("boat_rod1.png", [](Stage& st) { drawBoatCloseUp(st, false); });
    shot("boat_rod2.png", [](Stage& st) { drawBoatCloseUp(st, true); });
    shot("fish_frames.png", [](Stage& st) { drawFishFrames(st); });
    return written;
}

}  // namespace assetgen
