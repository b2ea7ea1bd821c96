// The desktop window's size rule: the largest size of the asked-for shape that fits the screen.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/backends/sdl/SdlWindow.hpp"

using engine::SdlWindow;

namespace {

struct FitCase {
    int width, height;          // asked for
    int areaWidth, areaHeight;  // the display's usable area
    int wantWidth, wantHeight;  // hand-worked
};

void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " into " << c.areaWidth << "x" << c.areaHeight;
}

class WindowFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowFitTest, KeepsTheShapeAndFitsTheArea) {
    const FitCase& c = GetParam();
    int w = c.width, h = c.height;
    SdlWindow::fitInto(w, h, c.areaWidth, c.areaHeight);
    EXPECT_EQ(w, c.wantWidth);
    EXPECT_EQ(h, c.wantHeight);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowFitTest,
    ::testing::Values(FitCase{1280, 768, 1920, 1040, 1280, 768},  // room to spare: as asked
                      FitCase{1280, 768, 1280, 768, 1280, 768},   // exactly the area
                      FitCase{1280, 768, 1280, 720, 1200, 720},   // too tall: 720 · 5/3
                      FitCase{1280, 768, 1024, 738, 1024, 614},   // too wide: 1024 · 3/5 = 614.4
                      FitCase{1280, 768, 800, 400, 666, 400},     // both, height decides
                      FitCase{1280, 768, 0, 0, 1280, 768},        // no area known: unchanged
                      FitCase{1280, 768, 1, 1, 1, 1}));           // never below one pixel

}  // namespace
