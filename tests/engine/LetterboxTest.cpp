/*
 * Checks how a 5:3 picture is fitted into a window and how window points map into it. Table cases
 * compare the fitted box in whole pixels, and a last test probes a bar and the picture's middle.
 */
#include "engine/core/Letterbox.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct FitCase {
    int windowW, windowH;
    int x, y, w, h;
};

// named by the window's size, so case names never print raw bytes
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.windowW << "x" << c.windowH; }

class LetterboxFit : public ::testing::TestWithParam<FitCase> {};

// Bars appear on one axis at most: 1920 x 1080 gives a width of 1080 · 5 / 3 = 1800 and 60 px on
// either side. At 1281 x 768 the spare pixel is absorbed without a bar, and a window without area
// yields an empty box.
TEST_P(LetterboxFit, LargestCentredFiveByThree) {
    const FitCase c = GetParam();
    const engine::Letterbox box = engine::Letterbox::fit(c.windowW, c.windowH);
    EXPECT_EQ(box.x, c.x);
    EXPECT_EQ(box.y, c.y);
    EXPECT_EQ(box.width, c.w);
    EXPECT_EQ(box.height, c.h);
}

// hand-worked: 1024 x 768 is 4:3, so 1024 x 614.4 -> 614 with 77 px bars above and below
INSTANTIATE_TEST_SUITE_P(Windows, LetterboxFit,
                         ::testing::Values(FitCase{1280, 768, 0, 0, 1280, 768},
                                           FitCase{1024, 768, 0, 77, 1024, 614},
                                           FitCase{700, 884, 0, 232, 700, 420},
                                           FitCase{1920, 1080, 60, 0, 1800, 1080},
                                           FitCase{844, 390, 97, 0, 650, 390},
                                           FitCase{1281, 768, 0, 0, 1281, 768},
                                           FitCase{1, 1, 0, 0, 1, 1},
                                           FitCase{0, 768, 0, 0, 0, 0},
                                           FitCase{-5, 10, 0, 0, 0, 0}));

TEST(Letterbox, PointsOnTheBarsFallOutsideThePicture) {
    const engine::Letterbox box = engine::Letterbox::fit(1024, 768);
    float x = 0.f, y = 0.f;
    // Points are shifted but not clamped: 10 − 77 is negative, so callers need contains() to
    // reject the bars.
    box.toPicture(512.f, 10.f, x, y);
    EXPECT_FALSE(box.contains(512.f, 10.f));
    EXPECT_LT(y, 0.f);
    box.toPicture(512.f, 77.f + 307.f, x, y);
    EXPECT_TRUE(box.contains(512.f, 384.f));
    EXPECT_FLOAT_EQ(x, 512.f);
    EXPECT_FLOAT_EQ(y, 307.f);
}

}  // namespace
