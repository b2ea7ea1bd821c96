// Checks the generated asset folder against the game: every file the game code names exists,
// and the pictures whose sizes the screens rely on have them.
#include <cairo.h>
#include <gtest/gtest.h>
#include <lame/lame.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/nodes/PlistReader.hpp"

namespace fs = std::filesystem;

namespace {

// Defaults come from macros set at build time; main may replace them from the command line before
// the tests run. GoogleTest expands the parameter tables inside InitGoogleTest, before main reads
// those options, so no table may be built from these folders. An empty g_generator makes each test
// that runs the generator skip itself.
std::string g_repo = BW_REPO_DIR;
std::string g_assets = BW_ASSET_DIR;
std::string g_generator;

std::string asset(const std::string& name) {
    return g_assets + "/" + name;
}

// A file that cannot be opened gives an empty vector and no error, so callers that index into the
// bytes check the size first.
std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads only the first 24 bytes: the 8-byte signature, then the length and type of the first
// chunk, then width at byte 16 and height at byte 20. On false, w and h keep the values the caller
// gave them.
bool pngSize(const std::string& path, int& w, int& h) {
    const std::vector<unsigned char> b = readBytes(path);
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    // The size test comes first because both the signature comparison and be(20), which reads up
    // to byte 23, rely on it.
    if (b.size() < 24 || !std::equal(sig, sig + 8, b.begin())) return false;
    // PNG stores numbers with the highest byte first: 00 00 04 00 becomes 4 << 8 = 1024.
    auto be = [&](size_t at) { return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]; };
    w = be(16);
    h = be(20);
    return true;
}

// Index ranges of the names the game formats with "%d" (one range per "%d", in order). A
// pattern missing here still passes when at least one file in the folder matches it.
struct PatternRange {
    const char* pattern;
    // Both ends of a range are included. An empty list leaves the pattern unexpanded, and the test
    // that walks the whole table skips such an entry.
    std::vector<std::pair<int, int>> ranges;
};
// A name from the game code is looked up here by its whole text, so "fish_%d_ani_1.png" and
// "fish_%d_ani_%d.png" need an entry each although the files they stand for overlap.
const PatternRange kPatterns[] = {
    {"bg_%d.png", {{1, 5}}},
    {"bg_%d_wave.png", {{4, 5}}},
    {"fish_%d.png", {{0, 7}}},
    {"fish_%d_ani_1.png", {{0, 7}}},
    {"fish_%d_ani_2.png", {{0, 7}}},
    {"fish_%d_ani_%d.png", {{0, 7}, {1, 2}}},
    {"big_fish_%d_ani_1.png", {{1, 6}}},
    {"big_fish_%d_ani_2.png", {{1, 6}}},
    {"big_fish_%d_ani_%d.png", {{1, 6}, {1, 2}}},
    {"dust_%d.png", {{1, 4}}},
    {"btn_%d.png", {{0, 8}}},
    {"zali_%d.png", {{0, 1}}},
    {"water_ani_%d.png", {{1, 6}}},
    {"level_bg_%d.png", {{1, 5}}},
    {"com_btn_%d.png", {{0, 2}}},
    {"Loading_%d.png", {{1, 3}}},
    {"CM_HC_Icon_%d.png", {{1, 2}}},
    {"MG_HC_FullAds_%d.png", {{1, 1}}},
    {"cheer%d.mp3", {{1, 15}}},
    {"rod_%d.png", {{1, 2}}},
    {"rod_%d_huk.png", {{1, 2}}},
    {"globleStar_%d", {}},
};

// Fills in the first "%d" and calls itself for the rest, so that what was the second "%d" is then
// the first one left. "fish_%d_ani_%d.png" with {0, 7} and {1, 2} gives 8 · 2 = 16 names, starting
// fish_0_ani_1.png, fish_0_ani_2.png, fish_1_ani_1.png.
std::vector<std::string> expand(const std::string& pattern, const std::vector<std::pair<int, int>>& ranges,
                                size_t which = 0) {
    const auto at = pattern.find("%d");
    // Ends the recursion. If the ranges run out before the "%d"s do, the text comes back with the
    // remaining "%d" still in it.
    if (at == std::string::npos || which >= ranges.size()) return {pattern};
    std::vector<std::string> out;
    for (int i = ranges[which].first; i <= ranges[which].second; ++i) {
        const std::string one = pattern.substr(0, at) + std::to_string(i) + pattern.substr(at + 2);
        for (const std::string& s : expand(one, ranges, which + 1)) out.push_back(s);
    }
    return out;
}

/// Every string literal of the game's sources that names an asset file.
std::set<std::string> namesInGameCode(std::vector<std::string>& scanned) {
    // Captures what stands between two quotes on one line. A backslash is taken together with the
    // character after it, so \" does not end the literal. The search knows nothing of C++
    // comments: a quoted file name inside one counts as a name the game uses.
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    // Matched against the whole literal, so the extension must come last. A "%d" before it is
    // kept, which is how patterns reach the test.
    static const std::regex fileName(R"(.*\.(png|wav|mp3|plist|ttf)$)");
    std::set<std::string> names;
    for (const char* folder : {"app", "play", "screens", "ads"}) {
        const fs::path root = fs::path(g_repo) / folder;
        // A folder that is absent is passed over in silence; the caller notices a wrong repository
        // path by `scanned` staying empty.
        if (!fs::exists(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".hpp" && ext != ".h" && ext != ".cc")) {
                continue;
            }
            scanned.push_back(entry.path().string());
            std::ifstream in(entry.path());
            std::stringstream ss;
            ss << in.rdbuf();
            const std::string code = ss.str();
            for (std::sregex_iterator it(code.begin(), code.end(), literal), end; it != end; ++it) {
                const std::string s = (*it)[1];
                if (std::regex_match(s, fileName)) names.insert(s);
            }
        }
    }
    return names;
}

// Turns a printf-style name into a regular expression: "dust_%d.png" becomes "dust_[0-9]+\.png".
// Characters with a meaning in regular expressions are escaped, so that the dot matches only a
// dot.
std::string patternToRegex(const std::string& pattern) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 2, "%d") == 0) {
            out += "[0-9]+";
            // Skips the 'd'; the loop's own step has only moved past the '%'.
            ++i;
        } else if (std::string(".[]()*+?^$|\\{}").find(pattern[i]) != std::string::npos) {
            out += std::string("\\") + pattern[i];
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// Each name takes one of three ways: a plain name must exist, a pattern listed in kPatterns must
// exist for every index in its ranges, and an unlisted pattern needs at least one matching file.
TEST(AssetFolder, EveryFileTheGameNamesExists) {
    std::vector<std::string> scanned;
    const std::set<std::string> names = namesInGameCode(scanned);
    // With a wrong --repo there would be no names to check, and the loop below would pass without
    // testing anything.
    ASSERT_FALSE(scanned.empty()) << "no game sources under " << g_repo;
    for (const std::string& name : names) {
        if (name.find('%') == std::string::npos) {
            EXPECT_TRUE(fs::exists(asset(name)))
                << "the game names \"" << name << "\" but it was not generated";
            continue;
        }
        const auto known = std::find_if(std::begin(kPatterns), std::end(kPatterns),
                                        [&](const PatternRange& p) { return name == p.pattern; });
        if (known != std::end(kPatterns)) {
            for (const std::string& file : expand(name, known->ranges)) {
                EXPECT_TRUE(fs::exists(asset(file))) << "\"" << name << "\" → \"" << file << "\" is missing";
            }
            continue;
        }
        // The ranges of this pattern are unknown, so gaps in the numbering go unnoticed here.
        // Adding the pattern to kPatterns makes the check exact.
        const std::regex match(patternToRegex(name));
        int found = 0;
        for (const auto& entry : fs::directory_iterator(g_assets)) {
            if (std::regex_match(entry.path().filename().string(), match)) ++found;
        }
        EXPECT_GT(found, 0) << "no file matches the game's pattern \"" << name << "\"";
    }
}

// Checks the table itself, whether or not the game code spells the pattern out, so files whose
// names are put together in some other way are covered too.
TEST(AssetFolder, EveryIndexedNameOfTheDesignExists) {
    for (const PatternRange& p : kPatterns) {
        const std::string pattern = p.pattern;
        if (p.ranges.empty()) continue;
        for (const std::string& file : expand(pattern, p.ranges))
            EXPECT_TRUE(fs::exists(asset(file))) << file;
    }
    // The table lists only 4 and 5 for "bg_%d_wave.png", the range the game formats; the strips 1
    // to 3 are asked for separately.
    for (int s = 1; s <= 3; ++s) EXPECT_TRUE(fs::exists(asset("bg_" + std::to_string(s) + "_wave.png")));
    EXPECT_TRUE(fs::exists(asset("wave_1.png")));
    EXPECT_TRUE(fs::exists(asset("bg_sound.mp3")));
}

struct SizeCase {
    const char* file;
    int width, height;  // 0 = not checked
};

// Sizes the screens rely on: full-screen pictures cover the 1024 × 768 design area (the
// portrait splash its turned counterpart); the line is one point tall so that its vertical
// scale is its length; the level button is 90 wide so that the number at x 45 and the stars at
// x 15, 45, 75 are centred on it.
const SizeCase kSizes[] = {
    {"bg_1.png", 1024, 768},
    {"bg_5.png", 1024, 768},
    {"black.png", 1024, 768},
    {"level_bg_1.png", 1024, 768},
    {"level_bg_5.png", 1024, 768},
    {"Loading_BG.png", 1024, 768},
    {"SpaceScreenPortrait.png", 768, 1024},
    {"rope.png", 0, 1},
    {"level_button.png", 90, 0},
};

class PictureSize : public testing::TestWithParam<SizeCase> {};

TEST_P(PictureSize, MatchesTheLayout) {
    const SizeCase& c = GetParam();
    int w = 0, h = 0;
    ASSERT_TRUE(pngSize(asset(c.file), w, h)) << c.file << " is not a PNG";
    // A zero in the table means that this side is free, as for the width of rope.png and the
    // height of level_button.png.
    if (c.width) {
        EXPECT_EQ(w, c.width) << c.file;
    }
    if (c.height) {
        EXPECT_EQ(h, c.height) << c.file;
    }
}

INSTANTIATE_TEST_SUITE_P(Layout, PictureSize, testing::ValuesIn(kSizes));

TEST(AssetFolder, SqueezedBackgroundsCoverTheWindow) {
    // The main, splash and level-complete layers shrink to 0.78 about their left edge and move
    // right by 113, which centres them; their backgrounds are widened by 1.285. Centred at 512,
    // a background of width w then spans 512 ± w/2 · 0.78 · 1.285 on screen and must cover 0
    // to 1024.
    for (const char* file :
         {"main_bg.png", "level_complete_bg.png", "SpaceScreenLandscape.png", "MG_HC_FullAds_1.png"}) {
        int w = 0, h = 0;
        ASSERT_TRUE(pngSize(asset(file), w, h)) << file;
        // 0.78 · 1.285 = 1.0023, so a picture 1024 wide has a half-width of 513.18 and spans -1.18
        // to 1025.18. The narrowest that passes is 1022 (half 512.18); 1021 gives 511.67 and
        // leaves a gap at both edges.
        const double half = w / 2.0 * 0.78 * 1.285;
        EXPECT_LE(512 - half, 0.0) << file;
        EXPECT_GE(512 + half, 1024.0) << file;
        // The squeeze works across only, so the height is compared with the design height
        // unscaled.
        EXPECT_GE(h, 768) << file;
    }
}

TEST(AssetFolder, WaveStripsOutlastTheirDrift) {
    // centred at x 512 and drifting 100 points left, the strip must still reach both edges
    for (const char* file : {"wave_1.png", "bg_4_wave.png", "bg_5_wave.png"}) {
        int w = 0, h = 0;
        ASSERT_TRUE(pngSize(asset(file), w, h)) << file;
        // After the drift the right end stands at 512 + w/2 - 100 and must be at least 1024, which
        // asks for a width of 1224 or more. The left end only moves further out.
        EXPECT_GE(w / 2.0 - 100, 512.0) << file;
    }
}

TEST(AssetFolder, EveryPngDecodes) {
    for (const auto& entry : fs::directory_iterator(g_assets)) {
        if (entry.path().extension() != ".png") continue;
        int w = 0, h = 0;
        // Goes by the signature and the size in the header; the tests that load a Picture have
        // cairo decode the pixels.
        EXPECT_TRUE(pngSize(entry.path().string(), w, h) && w > 0 && h > 0) << entry.path();
    }
}

/// Alpha of a picture's pixel (x right, y down from the top-left corner); -1 outside it.
class Picture {
public:
    // On failure cairo returns a surface in an error state, not a null pointer. The destructor may
    // therefore always destroy it, and a test has to ask ok() before it trusts a size or a pixel.
    explicit Picture(const std::string& file)
        : m_s(cairo_image_surface_create_from_png(asset(file).c_str())) {}
    ~Picture() { cairo_surface_destroy(m_s); }
    // The object owns its one reference to the surface; a copy would release it a second time.
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool ok() const { return cairo_surface_status(m_s) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(m_s); }
    int height() const { return cairo_image_surface_get_height(m_s); }
    int alpha(int x, int y) const {
        if (x < 0 || y < 0 || x >= width() || y >= height()) return -1;
        // Rows are found through the stride, since cairo may pad them beyond width · 4 bytes.
        const unsigned char* row =
            cairo_image_surface_get_data(m_s) + y * cairo_image_surface_get_stride(m_s);
        // Cairo keeps an ARGB32 pixel as one 32-bit word in the machine's byte order with alpha on
        // top, which puts alpha in the fourth byte on a little-endian machine.
        return row[x * 4 + 3];
    }
    /// Strongest alpha within radius r of (x, y).
    int alphaNear(double x, double y, double r) const {
        // Starting from 0 means that the -1 of points outside the picture never wins: a circle
        // wholly off the picture counts as fully transparent.
        int best = 0;
        // The cast cuts towards zero, so a radius of 2.5 tries offsets -2 to 2. The circle test
        // then keeps (2, 1), with 5 <= 6.25, and drops (2, 2), with 8.
        for (int dy = static_cast<int>(-r); dy <= r; ++dy) {
            for (int dx = static_cast<int>(-r); dx <= r; ++dx) {
                if (dx * dx + dy * dy <= r * r) {
                    best = std::max(best, alpha(static_cast<int>(x) + dx, static_cast<int>(y) + dy));
                }
            }
        }
        return best;
    }

private:
    cairo_surface_t* m_s;
};

struct RodCase {
    const char* rod;
    double lineX, lineY;  // where the line starts, design units
};

// The boat stands at (463.04, 490) with anchor (0.5, 0.25), drawn 0.8 wide; the rod is its
// child at (86.25, 74.9) with anchor (0.8, 0.2). The line starts at (310, 608) for the first
// rod and at (322, 667) for the second: the rod's tip must be drawn there.
const RodCase kRods[] = {{"rod_1.png", 310, 608}, {"rod_2.png", 322, 667}};

class RodTip : public testing::TestWithParam<RodCase> {};

// Follows the line's start back through the scene: design units to boat pixels, boat pixels to rod
// pixels, and then to rows counted from the top. Only x is divided by 0.8, because the boat is
// narrowed across and not in height. For rod_1.png that is (310 - 463.04) / 0.8 = -191.3 from the
// boat's anchor, and 608 - 490 = 118 up.
TEST_P(RodTip, EndsWhereTheLineStarts) {
    const RodCase& c = GetParam();
    int boatW = 0, boatH = 0;
    ASSERT_TRUE(pngSize(asset("bot.png"), boatW, boatH));
    Picture rod(c.rod);
    ASSERT_TRUE(rod.ok());
    // the line's start in the boat's pixels (y up), then in the rod's pixels (y up)
    const double bx = boatW * 0.5 + (c.lineX - 463.04) / 0.8, by = boatH * 0.25 + (c.lineY - 490);
    // The rod's anchor pixel sits on (86.25, 74.9) of the boat, so a point's distance from there,
    // added to the anchor's own place inside the rod picture, gives its rod pixel. The rod has no
    // scale of its own, hence no division.
    const double rx = rod.width() * 0.8 + (bx - 86.25), ry = rod.height() * 0.2 + (by - 74.9);
    // Picture counts rows downwards, while the layout counts upwards.
    const double px = rx, py = rod.height() - ry;
    EXPECT_GT(rod.alphaNear(px, py, 3), 128)
        << c.rod << ": no rod at the line's start (" << px << ", " << py << ")";
    // and the rod stops there: nothing drawn 10 px further out along the rod
    const double dx = px - rod.width() * 0.8, dy = py - rod.height() * 0.8;
    const double len = std::hypot(dx, dy);
    // dx / len and dy / len make a step of one pixel along the rod, so the probe lies 10 px beyond
    // the tip. A probe that falls outside the picture reads as 0 and passes, which is right for a
    // tip drawn close to the edge.
    EXPECT_LT(rod.alphaNear(px + dx / len * 10, py + dy / len * 10, 2), 40) << c.rod << " overshoots its tip";
}

INSTANTIATE_TEST_SUITE_P(Rods, RodTip, testing::ValuesIn(kRods));

TEST(AssetFolder, HooksHangFromTheirAnchors) {
    // anchors (0.15, 1) and (0.5, 1): the eye of each hook is at the top at that fraction
    const std::pair<const char*, double> hooks[] = {{"rod_1_huk.png", 0.15}, {"rod_2_huk.png", 0.5}};
    for (const auto& [file, ax] : hooks) {
        Picture p(file);
        ASSERT_TRUE(p.ok()) << file;
        // A centre at row 2 with radius 2.5 searches rows 0 to 4, so the eye must reach almost to
        // the top edge, where the anchor is.
        EXPECT_GT(p.alphaNear(p.width() * ax, 2, 2.5), 128) << file;
    }
}

/// Width and height of the box of a picture's solid pixels (alpha at least `solid`).
bool solidBox(const Picture& p, int solid, int& w, int& h) {
    // The box starts inside out, so the first solid pixel sets all four sides. If x1 is still -1
    // after the scan there was no such pixel, and w and h are left untouched.
    int x0 = p.width(), y0 = p.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            if (p.alpha(x, y) < solid) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return false;
    // Both edges are solid pixels themselves, hence the + 1: columns 3 to 7 are 5 wide.
    w = x1 - x0 + 1;
    h = y1 - y0 + 1;
    return true;
}

struct RoundCase {
    const char* file;
    double across;  // how the game scales it across against up, on a 5:3 screen (1.25 stretch)
    int solid;      // the alpha from which a pixel counts as the round thing's
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RoundCase. Failures and test listings then show the file name in place of the struct's raw
// bytes.
void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << c.file;
}

// Round buttons as the screens place them: unit scale 0.8 · 1.25 = 1, full scale 1.25, the
// squeezed main and level-complete layers 0.78 · 1.25.
const RoundCase kRound[] = {
    {"back_button.png", 0.8 * 1.25, 250},
    {"btn_0.png", 0.8 * 1.25, 250},
    {"btn_8.png", 0.8 * 1.25, 250},
    {"lock_button.png", 0.8 * 1.25, 190},
    {"video_button.png", 0.8 * 1.25, 250},
    {"level_button.png", 0.8 * 1.25, 250},
    {"next_button.png", 0.8 * 1.25, 250},
    {"music_on_button.png", 0.78 * 1.25, 250},
    {"main_play_button.png", 0.78 * 1.25, 250},
    {"com_btn_1.png", 0.78 * 1.25, 250},
    {"QX_rateus_button.png", 0.78 * 1.25, 250},
    {"CM_HC_Close.png", 0.78 * 1.25, 250},
};

class RoundOnScreen : public testing::TestWithParam<RoundCase> {};

TEST_P(RoundOnScreen, IsAsWideAsTallWhereItShows) {
    const RoundCase& c = GetParam();
    Picture p(c.file);
    ASSERT_TRUE(p.ok()) << c.file;
    int w = 0, h = 0;
    ASSERT_TRUE(solidBox(p, c.solid, w, h)) << c.file << " has no solid pixels";
    // The pixel width is scaled to what the screen shows before it is compared with the height. In
    // a squeezed layer the factor is 0.975, so a button 80 px high should be about 82 px wide: 82
    // · 0.975 / 80 = 0.999.
    EXPECT_NEAR(w * c.across / h, 1.0, 0.06) << c.file << ": solid " << w << " x " << h << " px";
    // and the picture itself, the button's box for touches, is as wide as tall there too
    EXPECT_NEAR(p.width() * c.across / p.height(), 1.0, 0.05) << c.file;
}

INSTANTIATE_TEST_SUITE_P(Pictures, RoundOnScreen, testing::ValuesIn(kRound),
                         [](const testing::TestParamInfo<RoundCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameter's name, so the name is cut at the first dot. The names
                             // must also be unique, so a file can have only one row in kRound.
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

TEST(AssetFolder, FishAndJunkKeepTheCatchSizesTheRulesWereBalancedOn) {
    // the hook's and the net's catch rectangles are these pictures' own sizes
    const SizeCase sizes[] = {
        {"fish_0_ani_1.png", 103, 49},
        {"fish_1_ani_2.png", 103, 50},
        {"fish_2_ani_1.png", 105, 35},
        {"fish_3_ani_1.png", 95, 57},
        {"fish_4_ani_1.png", 63, 66},
        {"fish_5_ani_1.png", 103, 55},
        {"fish_6_ani_1.png", 105, 34},
        {"fish_7_ani_2.png", 97, 54},
        {"big_fish_1_ani_1.png", 218, 95},
        {"big_fish_2_ani_1.png", 209, 106},
        {"big_fish_3_ani_2.png", 164, 106},
        {"big_fish_4_ani_1.png", 218, 58},
        {"big_fish_5_ani_1.png", 154, 106},
        {"big_fish_6_ani_1.png", 218, 77},
        {"dust_1.png", 90, 72},
        {"dust_4.png", 90, 72},
        {"zali_0.png", 212, 170},
        {"zali_1.png", 170, 170},
    };
    // Both sides are compared exactly for every row, so a 0 does not mean "not checked" in this
    // table. Redrawing one of these pictures at another size changes what the hook and the net
    // catch.
    for (const SizeCase& c : sizes) {
        int w = 0, h = 0;
        ASSERT_TRUE(pngSize(asset(c.file), w, h)) << c.file;
        EXPECT_EQ(w, c.width) << c.file;
        EXPECT_EQ(h, c.height) << c.file;
    }
}

// Leaves `error` alone on success, so the caller must pass an empty string and test it before
// using the entries.
std::map<std::string, std::string> plistEntries(const std::string& file, std::string& error) {
    std::map<std::string, std::string> out;
    std::ifstream in(asset(file), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Copying through rdbuf() does not change the state of `in`, so !in tells of a file that did
    // not open; the parser's own result covers the content.
    if (!in || !engine::readPlistDict(text.str(), out)) error = "not a property list with a <dict>";
    return out;
}

struct ParticleCase {
    const char* file;
    double minDuration, maxDuration;
    bool additive;
};

// Star bursts are short and additive; the smoke lasts about half a second; the confetti a few
// seconds over the whole screen.
const ParticleCase kParticles[] = {
    {"white_star.plist", 0.2, 0.5, true},
    {"BombSmoke.plist", 0.3, 0.8, false},
    {"full_screen.plist", 2.0, 6.0, false},
};

class ParticleFile : public testing::TestWithParam<ParticleCase> {};

// The allowed keys form a closed list: a plist that gains a new key fails here until the key is
// added below.
TEST_P(ParticleFile, UsesOnlyTheEngineKeys) {
    static const std::set<std::string> keys = {"maxParticles",
                                               "duration",
                                               "particleLifespan",
                                               "particleLifespanVariance",
                                               "angle",
                                               "angleVariance",
                                               "speed",
                                               "speedVariance",
                                               "gravityx",
                                               "gravityy",
                                               "sourcePositionVariancex",
                                               "sourcePositionVariancey",
                                               "startParticleSize",
                                               "startParticleSizeVariance",
                                               "finishParticleSize",
                                               "rotationStart",
                                               "rotationEnd",
                                               "startColorRed",
                                               "startColorGreen",
                                               "startColorBlue",
                                               "startColorAlpha",
                                               "finishColorRed",
                                               "finishColorGreen",
                                               "finishColorBlue",
                                               "finishColorAlpha",
                                               "emissionRate",
                                               "textureFileName",
                                               "blendAdditive",
                                               "blendFuncDestination"};
    const ParticleCase& c = GetParam();
    std::string error;
    const auto entries = plistEntries(c.file, error);
    ASSERT_TRUE(error.empty()) << c.file << ": " << error;
    for (const auto& [key, value] : entries)
        EXPECT_TRUE(keys.count(key)) << c.file << ": unknown key " << key;
    // Has to stop the test when the key is absent, because at() on the next line would throw.
    ASSERT_TRUE(entries.count("duration"));
    const double duration = std::atof(entries.at("duration").c_str());
    EXPECT_GE(duration, c.minDuration) << c.file;
    EXPECT_LE(duration, c.maxDuration) << c.file;
    // An absent blendAdditive counts as false, so a file that is not additive may leave the key
    // out.
    EXPECT_EQ(entries.count("blendAdditive") && entries.at("blendAdditive") == "true", c.additive) << c.file;
    // The texture is optional: an absent or empty name is accepted, and only a name that is given
    // must lead to a file in the asset folder.
    if (entries.count("textureFileName") && !entries.at("textureFileName").empty()) {
        EXPECT_TRUE(fs::exists(asset(entries.at("textureFileName")))) << c.file << " names a missing texture";
    }
}

INSTANTIATE_TEST_SUITE_P(Particles, ParticleFile, testing::ValuesIn(kParticles));

/// Seconds of audio in an MP3 file, counted frame by frame; -1 when it is not MPEG audio.
double mp3Seconds(const std::string& path) {
    const std::vector<unsigned char> b = readBytes(path);
    // Layer III bit rates in kbit/s, indexed by the four rate bits of a frame header: the first
    // table for MPEG-1, the second for MPEG-2 and 2.5. The zeros at both ends are never used, as
    // indexes 0 and 15 are refused below.
    static const int rates1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    static const int rates2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
    static const int hz[4][3] = {
        {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    size_t at = 0;
    double seconds = 0;
    int frames = 0;
    while (at + 4 <= b.size()) {
        // A frame starts with eleven set bits. Anything else after at least one frame ends the
        // count, as a trailing tag would; at the very start it means this is not a bare MPEG
        // stream, so a file that opens with an ID3 tag gives -1.
        if (b[at] != 0xff || (b[at + 1] & 0xe0) != 0xe0) return frames > 0 ? seconds : -1;
        const int version = (b[at + 1] >> 3) & 3, layer = (b[at + 1] >> 1) & 3;
        const int rateIndex = b[at + 2] >> 4, hzIndex = (b[at + 2] >> 2) & 3, padding = (b[at + 2] >> 1) & 1;
        // Layer bits of 1 mean Layer III. This must come before the table look-ups: an hzIndex of
        // 3 would read past the row, and version 1 has a rate of 0, by which the frame length
        // would be divided.
        if (layer != 1 || version == 1 || hzIndex == 3 || rateIndex == 0 || rateIndex == 15) return -1;
        const bool mpeg1 = version == 3;
        const int kbps = mpeg1 ? rates1[rateIndex] : rates2[rateIndex], sampleRate = hz[version][hzIndex];
        const int samples = mpeg1 ? 1152 : 576;
        // Steps to the next header. At 128 kbit/s and 44100 Hz a frame is 1152 / 8 · 128 · 1000 /
        // 44100 = 417 bytes, rounded down, plus one if the padding bit is set. That frame adds
        // 1152 / 44100 = 0.026 seconds.
        at += static_cast<size_t>(samples / 8 * kbps * 1000 / sampleRate + padding);
        seconds += static_cast<double>(samples) / sampleRate;
        ++frames;
    }
    return seconds;
}

struct SoundCase {
    const char* file;
    double minSeconds, maxSeconds;
};

// Effects are short; both music loops run 20 s or more.
const SoundCase kSounds[] = {
    {"water_drop.mp3", 0.05, 2}, {"particle_SFX.mp3", 0.1, 2}, {"bomb.mp3", 0.3, 3},
    {"tap button.mp3", 0.02, 1}, {"cheer1.mp3", 0.5, 4},       {"cheer15.mp3", 0.5, 4},
    {"cityscape.mp3", 20, 120},  {"bg_sound.mp3", 20, 120},
};

class Mp3File : public testing::TestWithParam<SoundCase> {};

TEST_P(Mp3File, IsMpegAudioOfItsLength) {
    const SoundCase& c = GetParam();
    const double s = mp3Seconds(asset(c.file));
    // Catches both failures of mp3Seconds: -1 for other data and 0 for an empty or missing file.
    ASSERT_GT(s, 0) << c.file << " is not MPEG audio";
    EXPECT_GE(s, c.minSeconds) << c.file;
    EXPECT_LE(s, c.maxSeconds) << c.file;
}

INSTANTIATE_TEST_SUITE_P(Sounds, Mp3File, testing::ValuesIn(kSounds));

TEST(AssetFolder, ClicksAreSixteenBitPcm) {
    for (const char* file : {"Button Tap.wav", "Wrong_tap.wav"}) {
        const std::vector<unsigned char> b = readBytes(asset(file));
        // The bytes read below go up to offset 35, so a short or missing file has to stop the test
        // here.
        ASSERT_GE(b.size(), 44u) << file;
        EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << file;
        EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE") << file;
        // In the plain 44-byte header the format code is at byte 20 and the bits per sample at
        // byte 34, both with the low byte first. A chunk placed before "fmt " would move them.
        EXPECT_EQ(b[20] | (b[21] << 8), 1) << file << " is not PCM";
        EXPECT_EQ(b[34] | (b[35] << 8), 16) << file << " is not 16-bit";
    }
}

TEST(AssetFolder, FifteenDistinctCheers) {
    std::set<std::vector<unsigned char>> seen;
    // The set compares whole files, so two equal cheers leave 14 entries. That each file exists is
    // checked by the test of the indexed names.
    for (int i = 1; i <= 15; ++i) seen.insert(readBytes(asset("cheer" + std::to_string(i) + ".mp3")));
    EXPECT_EQ(seen.size(), 15u);
}

// Every sample of a generated sound, as 16-bit values: MP3s through LAME's own decoder.
std::vector<short> decodeSound(const std::string& path, std::string& error) {
    const std::vector<unsigned char> b = readBytes(path);
    std::vector<short> pcm;
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0) {
        if (b.size() < 44) {
            error = "shorter than a WAV header";
            return pcm;
        }
        // Takes all that follows the 44-byte header as samples, low byte first; an odd byte at the
        // end is dropped.
        for (size_t i = 44; i + 1 < b.size(); i += 2)
            pcm.push_back(static_cast<short>(b[i] | (b[i + 1] << 8)));
        return pcm;
    }
    hip_t hip = hip_decode_init();
    // one call decodes every whole frame of its input: room for a chunk's worth of frames
    std::vector<short> left(1152 * 64), right(1152 * 64);
    // hip_decode is not told how large the output buffers are, so the input has to be kept small.
    // A frame of 8 kbit/s at 24 kHz takes 24 bytes, so 512 bytes complete about 22 of them, well
    // under the room for 64.
    const size_t chunk = 512;
    for (size_t at = 0; at < b.size(); at += chunk) {
        std::vector<unsigned char> in(b.begin() + static_cast<long>(at),
                                      b.begin() + static_cast<long>(std::min(b.size(), at + chunk)));
        // n is the number of samples per channel. It is 0 while the decoder waits for the rest of
        // a frame, and then nothing is appended. Only the left channel is kept, as the sounds are
        // written in mono.
        const int n = hip_decode(hip, in.data(), in.size(), left.data(), right.data());
        if (n < 0) {
            error = "does not decode";
            // Leaves the loop and not the function, so that the decoder is still released below.
            break;
        }
        pcm.insert(pcm.end(), left.begin(), left.begin() + n);
    }
    hip_decode_exit(hip);
    return pcm;
}

// A mix off centre wastes headroom and clicks where it starts and stops.
TEST(AssetFolder, EverySoundIsCentredOnZero) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(g_assets)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".mp3" && ext != ".wav") continue;
        const std::string name = entry.path().filename().string();
        std::string error;
        const std::vector<short> pcm = decodeSound(entry.path().string(), error);
        ASSERT_EQ(error, "") << name;
        // Keeps the division below away from zero and refuses a file that decodes to next to
        // nothing.
        ASSERT_GT(pcm.size(), 1000u) << name;
        double sum = 0;
        for (short v : pcm) sum += v;
        // Dividing by 32768 turns the mean into a share of full scale; the limit of 0.01 is then
        // about 328 steps of a 16-bit sample.
        const double mean = sum / static_cast<double>(pcm.size()) / 32768.0;
        EXPECT_LT(std::fabs(mean), 0.01) << name << " has a mean of " << mean << " of full scale";
        ++checked;
    }
    // Fails the test when the folder holds few or no sounds, where the loop alone would pass.
    EXPECT_GE(checked, 20) << "sounds found in " << g_assets;
}

TEST(AssetFolder, TheFontIsATrueTypeFile) {
    const std::vector<unsigned char> b = readBytes(asset("arial.ttf"));
    ASSERT_GE(b.size(), 4u);
    // A TrueType file opens with version 1.0, the bytes 00 01 00 00, or with the tag "true". An
    // OpenType font with CFF outlines opens with "OTTO" and is refused.
    EXPECT_TRUE((b[0] == 0 && b[1] == 1 && b[2] == 0 && b[3] == 0) ||
                std::string(b.begin(), b.begin() + 4) == "true");
}

TEST(Generator, MakesTheSameFilesEveryRun) {
    if (g_generator.empty()) GTEST_SKIP() << "no --generator given";
    // The process id keeps runs at the same time apart. The folder is not made here, so the
    // generator has to create it, or the directory walk below throws.
    const fs::path out = fs::temp_directory_path() / ("assetgen-again-" + std::to_string(::getpid()));
    const std::string command = "\"" + g_generator +
                                "\" --only bg_3.png --only fish_5 --only cheer7.mp3 --only " +
                                "white_star --only level_bg_2 \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        const std::string name = entry.path().filename().string();
        // The second run is compared with the asset folder itself, so --generator and --assets
        // must come from the same build.
        EXPECT_EQ(readBytes(entry.path().string()), readBytes(asset(name)))
            << name << " differs between runs";
        ++compared;
    }
    // Five --only values have to give at least seven files, so some of them must select more than
    // one.
    EXPECT_GE(compared, 7);
    fs::remove_all(out);
}

// the launcher icon: square at every density, its corners left to the launcher's mask and its
// middle opaque
void expectIcon(const std::string& path, int size) {
    cairo_surface_t* icon = cairo_image_surface_create_from_png(path.c_str());
    // An ASSERT in a helper returns from the helper alone; the calling test goes on to its next
    // icon.
    ASSERT_EQ(cairo_surface_status(icon), CAIRO_STATUS_SUCCESS) << path;
    EXPECT_EQ(cairo_image_surface_get_width(icon), size) << path;
    EXPECT_EQ(cairo_image_surface_get_height(icon), size) << path;
    cairo_surface_flush(icon);
    const unsigned char* data = cairo_image_surface_get_data(icon);
    const int stride = cairo_image_surface_get_stride(icon);
    // Reads the pixel as a whole word, so alpha is the top byte whatever the machine's byte order,
    // and memcpy avoids reading a byte buffer through a pointer of another type.
    auto alpha = [&](int x, int y) {
        std::uint32_t argb;
        std::memcpy(&argb, data + y * stride + x * 4, 4);
        return argb >> 24;
    };
    for (const auto& corner : {std::pair<int, int>{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
        EXPECT_EQ(alpha(corner.first, corner.second), 0u) << path << " corner";
    EXPECT_EQ(alpha(size / 2, size / 2), 255u) << path << " middle";
    // On the centre line an eighth of the way down, at (96, 24) for 192 px: the picture must
    // already be opaque there, although its corners are clear.
    EXPECT_EQ(alpha(size / 2, size / 8), 255u) << path << " sky";
    cairo_surface_destroy(icon);
}

TEST(AndroidRes, TheLauncherIconAtEveryDensity) {
    // Android's launcher icon is 48 dp, so the sizes are 48 times 1, 1.5, 2, 3 and 4.
    const std::pair<const char*, int> densities[] = {{"mipmap-mdpi", 48},
                                                     {"mipmap-hdpi", 72},
                                                     {"mipmap-xhdpi", 96},
                                                     {"mipmap-xxhdpi", 144},
                                                     {"mipmap-xxxhdpi", 192}};
    for (const auto& d : densities)
        expectIcon(std::string(BW_ANDROID_RES_DIR) + "/" + d.first + "/ic_launcher.png", d.second);
}

TEST(Generator, DrawsTheLauncherIconAtAnySize) {
    if (g_generator.empty()) GTEST_SKIP() << "no --generator given";
    const fs::path out = fs::temp_directory_path() / ("assetgen-icon-" + std::to_string(::getpid()));
    // The --only value names no asset, so the run is about the two icons, and the generator must
    // still exit with 0.
    const std::string command = "\"" + g_generator + "\" --only no-such-asset --icon 512 \"" +
                                (out / "icon-512.png").string() + "\" --icon 192 \"" +
                                (out / "icon-192.png").string() + "\" \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    expectIcon((out / "icon-512.png").string(), 512);
    expectIcon((out / "icon-192.png").string(), 192);
    // the 192 px icon is the same drawing as Android's xxxhdpi one
    EXPECT_EQ(readBytes((out / "icon-192.png").string()),
              readBytes(std::string(BW_ANDROID_RES_DIR) + "/mipmap-xxxhdpi/ic_launcher.png"));
    // A size of 5 must be refused with a failing exit status; the message it prints is thrown
    // away.
    const std::string bad = "\"" + g_generator + "\" --only no-such-asset --icon 5 \"" +
                            (out / "tiny.png").string() + "\" \"" + out.string() + "\" 2> /dev/null";
    EXPECT_NE(std::system(bad.c_str()), 0);
    fs::remove_all(out);
}

// A disk that fills during the build: the generator fails, says why, and leaves no truncated
// file that would pass for a made one.
struct FullDisk {
    const char* name;
    const char* only;   // the one file to make
    // Shell text put directly in front of "exec", so it has to end with a semicolon. Each "DIR" in
    // it is replaced by the output folder.
    const char* shell;  // sets the fault up before the generator starts, in DIR
    const char* says;   // the system's words for the failure
};

void PrintTo(const FullDisk& f, std::ostream* os) {
    *os << f.name;
}

class GeneratorOnAFullDisk : public testing::TestWithParam<FullDisk> {};

TEST_P(GeneratorOnAFullDisk, FailsAndLeavesNoPartialFile) {
    if (g_generator.empty()) GTEST_SKIP() << "no --generator given";
    const FullDisk& c = GetParam();
    const fs::path out = fs::temp_directory_path() / ("assetgen-full-" + std::to_string(::getpid()) + c.name);
    // Clears what an earlier run with the same process id may have left. The folder must exist
    // before the command runs, as both the link and the log are made in it.
    fs::remove_all(out);
    fs::create_directories(out);
    const std::string log = (out / "log").string();
    std::string setup = c.shell;
    // Searches from the start after each replacement, so the path of the temporary folder must not
    // contain "DIR" itself, or the loop would not end.
    for (size_t at; (at = setup.find("DIR")) != std::string::npos;) setup.replace(at, 3, out.string());
    // With exec the generator takes the shell's place and keeps its file size limit and its
    // ignored XFSZ signal. A write beyond the limit then fails with an error code instead of
    // killing the process, and the exit status is the generator's own.
    const std::string command = setup + " exec \"" + g_generator + "\" --only '" + c.only + "' \"" +
                                out.string() + "\" > /dev/null 2> \"" + log + "\"";
    const int status = std::system(command.c_str());
    const std::vector<unsigned char> bytes = readBytes(log);
    const std::string said(bytes.begin(), bytes.end());
    // Ending by a signal does not count as failing properly: the generator must come to its own
    // exit with status 1.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status << ": " << said;
    EXPECT_NE(said.find(std::string("cannot write ") + (out / c.only).string() + ": " + c.says),
              std::string::npos)
        << said;
    struct stat st;
    // lstat does not follow links, so this looks at the name in the folder itself. A missing entry
    // passes, and so does a link that is still there; only a regular file is a leftover.
    EXPECT_FALSE(lstat((out / c.only).c_str(), &st) == 0 && S_ISREG(st.st_mode)) << "a partial file is left";
    // The header case writes through a link to this device, so removing the failed output must not
    // touch the link's target.
    EXPECT_EQ(lstat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the device is left alone";
    fs::remove_all(out);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, GeneratorOnAFullDisk,
    testing::Values(
        // the file stops growing part-way through (a file size limit acts it out without root)
        FullDisk{"ThatStopsAFileMidway", "bg_sound.mp3", "trap '' XFSZ; ulimit -f 32;", "File too large"},
        FullDisk{"ThatStopsTheHeader", "Wrong_tap.wav", "ln -s /dev/full DIR/Wrong_tap.wav;",
                 "No space left on device"}),
    [](const testing::TestParamInfo<FullDisk>& info) { return std::string(info.param.name); });

}  // namespace

int main(int argc, char** argv) {
    // Runs first, because it takes GoogleTest's own flags out of argv before the loop below looks
    // at the rest.
    testing::InitGoogleTest(&argc, argv);
    // Stops one short of the end, so an option without a value is ignored instead of reading past
    // the arguments. Unknown arguments are ignored as well, and the last of a repeated option
    // counts.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--generator") g_generator = argv[i + 1];
        if (a == "--assets") g_assets = argv[i + 1];
        if (a == "--repo") g_repo = argv[i + 1];
    }
    return RUN_ALL_TESTS();
}
