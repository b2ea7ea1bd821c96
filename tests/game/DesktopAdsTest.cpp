// The desktop's simulated ads on screen: drawn onto a memory surface with SDL's software
// renderer, clicked through the same event path the window's event hook uses.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>

#include "platform/desktop/DesktopAds.hpp"

namespace {

constexpr std::uint32_t kGreen = 0x00ff00ffu;  // the "game" under the ads

class Canvas {
public:
    Canvas(int w, int h) {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (m_surface) m_target = SDL_CreateSoftwareRenderer(m_surface);
    }
    ~Canvas() {
        if (m_target) SDL_DestroyRenderer(m_target);
        if (m_surface) SDL_FreeSurface(m_surface);
    }
    bool valid() const { return m_target != nullptr; }
    SDL_Renderer* target() { return m_target; }
    // a frame of the game: all green, then the ads over it
    void frame(DesktopAds& ads) {
        SDL_SetRenderDrawColor(m_target, 0, 255, 0, 255);
        SDL_RenderClear(m_target);
        ads.draw(m_target);
        SDL_RenderFlush(m_target);
    }
    std::uint32_t pixel(int x, int y) const {
        const auto* p = static_cast<const std::uint8_t*>(m_surface->pixels) + y * m_surface->pitch + x * 4;
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    }

private:
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_target = nullptr;
};

SDL_Event button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// a click: true when the ads took both halves
bool click(DesktopAds& ads, int x, int y) {
    const bool down = ads.take(button(SDL_MOUSEBUTTONDOWN, x, y));
    const bool up = ads.take(button(SDL_MOUSEBUTTONUP, x, y));
    EXPECT_EQ(down, up) << "a click split between the ads and the game";
    return down && up;
}

bool sent(const SimulatedAdService& service, const std::string& event) {
    const auto& e = service.events();
    return std::find(e.begin(), e.end(), event) != e.end();
}

std::string font() {
    return std::string(BW_ASSET_DIR) + "/arial.ttf";
}

struct WindowSize {
    int width;
    int height;
};

std::ostream& operator<<(std::ostream& out, const WindowSize& s) {
    return out << s.width << 'x' << s.height;
}

class BannerTest : public ::testing::TestWithParam<WindowSize> {};

// The banner is 468 x 50 design pixels at the bottom centre of the 1024 x 768 design,
// stretched per axis: x from 278 to 746, y from 718 to 768 (top-left origin).
TEST_P(BannerTest, StripAtTheBottomCentreScaledWithTheWindowOnceShown) {
    const WindowSize size = GetParam();
    Canvas canvas(size.width, size.height);
    ASSERT_TRUE(canvas.valid()) << SDL_GetError();
    SimulatedAdService service(SimulatedAdService::Mode::Interactive);
    DesktopAds ads(service, font());
    const float sx = size.width / 1024.f;
    const float sy = size.height / 768.f;
    auto at = [&](float x, float y) {
        return canvas.pixel(static_cast<int>(x * sx), std::min(size.height - 1, static_cast<int>(y * sy)));
    };

    canvas.frame(ads);
    EXPECT_EQ(at(290.f, 760.f), kGreen) << "a banner before it was shown";

    service.show("home");
    canvas.frame(ads);
    for (const float x : {290.f, 512.f, 734.f}) {
        EXPECT_NE(at(x, 724.f), kGreen) << "no banner at design x " << x;
        EXPECT_NE(at(x, 767.f), kGreen) << "no banner at design x " << x;
    }
    EXPECT_EQ(at(266.f, 740.f), kGreen) << "the banner reaches left of 278";
    EXPECT_EQ(at(758.f, 740.f), kGreen) << "the banner reaches right of 746";
    EXPECT_EQ(at(512.f, 706.f), kGreen) << "the banner reaches above 718";
    EXPECT_EQ(at(512.f, 384.f), kGreen) << "a banner covers the game";
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, BannerTest,
                         ::testing::Values(WindowSize{1024, 768}, WindowSize{512, 384}, WindowSize{1600, 900},
                                           WindowSize{768, 1024}));

class CloseButtonTest : public ::testing::TestWithParam<WindowSize> {};

// The panel spans design (162, 114)-(862, 654); the close button sits 14 in from its top-right
// corner, 52 design pixels tall and as wide as tall in any window.
TEST_P(CloseButtonTest, SquareInThePanelsTopRightCornerAndItCloses) {
    const WindowSize size = GetParam();
    const float sx = size.width / 1024.f, sy = size.height / 768.f;
    const DesktopAds::Layout l = DesktopAds::layout(size.width, size.height);
    EXPECT_EQ(l.close.w, l.close.h);
    EXPECT_NEAR(l.close.h, 52.f * sy, 1.f);
    EXPECT_NEAR(l.close.x + l.close.w, (862.f - 14.f) * sx, 1.f);
    EXPECT_NEAR(l.close.y, (114.f + 14.f) * sy, 1.f);
    EXPECT_GE(l.close.x, l.panel.x);

    Canvas canvas(size.width, size.height);
    ASSERT_TRUE(canvas.valid()) << SDL_GetError();
    SimulatedAdService service(SimulatedAdService::Mode::Interactive);
    DesktopAds ads(service, font());
    service.show("gameover");
    service.pump(0.0);
    canvas.frame(ads);
    EXPECT_TRUE(click(ads, l.close.x + l.close.w / 2, l.close.y + l.close.h / 2));
    EXPECT_EQ(service.fullScreen(), SimulatedAdService::FullScreen::None);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, CloseButtonTest,
                         ::testing::Values(WindowSize{1024, 768}, WindowSize{1280, 768},
                                           WindowSize{1600, 900}, WindowSize{768, 1024}));

class FullScreenTest : public ::testing::Test {
protected:
    FullScreenTest()
        : canvas(1024, 768), service(SimulatedAdService::Mode::Interactive), ads(service, font()) {}

    Canvas canvas;
    SimulatedAdService service;
    DesktopAds ads;
};

// close button: 52 x 52, 14 in from the top-right corner of the panel (162, 114)-(862, 654)
constexpr int kCloseX = 822, kCloseY = 154;

TEST_F(FullScreenTest, VideoClosedEarlyTakesEveryClickAndGrantsNoReward) {
    ASSERT_TRUE(canvas.valid()) << SDL_GetError();
    service.show("rewarded");
    service.pump(0.0);
    canvas.frame(ads);
    EXPECT_EQ(canvas.pixel(800, 132), 0xe6e6e6ffu) << "no close button at the panel's top right";
    EXPECT_NE(canvas.pixel(20, 20), kGreen) << "the video does not cover the game";

    // clicks beside the close button, and on the game's buttons under the video, stay with the ad
    for (const auto& [x, y] : {std::pair{790, 150}, std::pair{45, 273}, std::pair{512, 700}}) {
        EXPECT_TRUE(click(ads, x, y)) << "a click at " << x << "," << y << " reached the game";
        EXPECT_EQ(service.fullScreen(), SimulatedAdService::FullScreen::Video);
    }
    // pressed on the ad, released on the close button: not a close
    EXPECT_TRUE(ads.take(button(SDL_MOUSEBUTTONDOWN, 512, 400)));
    EXPECT_TRUE(ads.take(button(SDL_MOUSEBUTTONUP, kCloseX, kCloseY)));
    EXPECT_EQ(service.fullScreen(), SimulatedAdService::FullScreen::Video);

    service.pump(2.0);
    canvas.frame(ads);
    EXPECT_TRUE(click(ads, kCloseX, kCloseY));
    service.pump(2.1);
    EXPECT_EQ(service.fullScreen(), SimulatedAdService::FullScreen::None);
    EXPECT_TRUE(sent(service, "dismissed rewarded"));
    EXPECT_FALSE(sent(service, "reward rewarded"));

    canvas.frame(ads);
    EXPECT_EQ(canvas.pixel(800, 132), kGreen) << "the closed video is still drawn";
    EXPECT_FALSE(click(ads, 45, 273)) << "with the ad gone, clicks go to the game again";
}

// The bar (design 262-762 x 430-454) and the count above it tell one time from the first frame:
// "Reward in N s" with the bar (5 - N) fifths full, empty at the start, full once earned.
TEST_F(FullScreenTest, VideoBarAndCountTellTheSameTime) {
    ASSERT_TRUE(canvas.valid()) << SDL_GetError();
    constexpr std::uint32_t kBarFill = 0xffc400ffu;
    auto filled = [&] {
        int n = 0;
        for (int x = 262; x < 762; ++x) n += canvas.pixel(x, 442) == kBarFill ? 1 : 0;
        return n;
    };
    service.show("rewarded");
    for (const double t : {0.0, 0.4, 0.83, 1.0, 1.5, 2.99, 3.01, 4.5, 4.99, 5.0}) {
        service.pump(t);
        canvas.frame(ads);
        const int left = service.videoSecondsLeft();
        const int want = service.videoFinished() ? 500 : 500 * (5 - left) / 5;
        EXPECT_NEAR(filled(), want, 1) << "at " << t << " s the count says " << left << " s";
    }
    EXPECT_TRUE(service.videoFinished());
}

// In a window of another shape the ads lie on the game's picture (the viewport the window
// sets), not on the bars: the banner sits on the picture's bottom edge, and clicks come in
// the picture's pixels.
TEST(DesktopAdsLetterbox, DrawnOnThePictureInsideTheBars) {
    Canvas canvas(1280, 1024);  // a 1280 x 768 picture with 128-pixel bars above and below
    ASSERT_TRUE(canvas.valid()) << SDL_GetError();
    const SDL_Rect picture{0, 128, 1280, 768};
    SimulatedAdService service(SimulatedAdService::Mode::Interactive);
    DesktopAds ads(service, font());
    service.show("home");
    service.show("gameover");
    service.pump(0.0);
    SDL_RenderSetViewport(canvas.target(), &picture);
    canvas.frame(ads);
    // the banner spans design y 718-768, here picture rows 718·768/768 on: window rows 846-895
    EXPECT_NE(canvas.pixel(640, 128 + 760), kGreen) << "no banner at the picture's bottom";
    EXPECT_EQ(canvas.pixel(640, 1000), kGreen) << "the banner sits on the bar";
    EXPECT_EQ(canvas.pixel(640, 60), kGreen) << "the interstitial's shade covers the bar";
    const DesktopAds::Layout l = DesktopAds::layout(1280, 768);
    EXPECT_TRUE(click(ads, l.close.x + l.close.w / 2, l.close.y + l.close.h / 2));
    EXPECT_EQ(service.fullScreen(), SimulatedAdService::FullScreen::None);
}

TEST_F(FullScreenTest, VideoWatchedToTheEndIsClosedByItsCloseButton) {
    ASSERT_TRUE(canvas.valid()) << SDL_GetError();
    service.show("rewarded");
    service.pump(0.0);
    canvas.frame(ads);
    // the "Close" button (design 412-612 x 520-584) only closes once the reward is earned
    EXPECT_TRUE(click(ads, 512, 552));
    EXPECT_EQ(service.fullScreen(), SimulatedAdService::FullScreen::Video);

    service.pump(SimulatedAdService::kVideoSeconds + 0.1);
    canvas.frame(ads);
    EXPECT_TRUE(sent(service, "reward rewarded"));
    EXPECT_EQ(service.fullScreen(), SimulatedAdService::FullScreen::Video)
        << "the finished video closed itself";
    EXPECT_TRUE(click(ads, 512, 552));
    service.pump(SimulatedAdService::kVideoSeconds + 0.2);
    EXPECT_EQ(service.fullScreen(), SimulatedAdService::FullScreen::None);
    EXPECT_TRUE(sent(service, "dismissed rewarded"));
}

TEST_F(FullScreenTest, PressBeganOnTheGameKeepsItsReleaseWhenAnAdArrives) {
    ASSERT_TRUE(canvas.valid()) << SDL_GetError();
    canvas.frame(ads);
    EXPECT_FALSE(ads.take(button(SDL_MOUSEBUTTONDOWN, 45, 273)));
    service.show("gameover");
    canvas.frame(ads);
    EXPECT_FALSE(ads.take(button(SDL_MOUSEBUTTONUP, 45, 273))) << "the game's touch never ends";
    EXPECT_TRUE(click(ads, 45, 273));
    EXPECT_TRUE(click(ads, kCloseX, kCloseY));
    service.pump(0.1);
    EXPECT_TRUE(sent(service, "willdismiss gameover"));
    EXPECT_TRUE(sent(service, "dismissed gameover"));
}

TEST_F(FullScreenTest, BackKeyClosesTheAdInsteadOfReachingTheGame) {
    ASSERT_TRUE(canvas.valid()) << SDL_GetError();
    SDL_Event back{};
    back.type = SDL_KEYUP;
    back.key.keysym.sym = SDLK_ESCAPE;
    canvas.frame(ads);
    EXPECT_FALSE(ads.take(back));
    service.show("gameover");
    canvas.frame(ads);
    EXPECT_TRUE(ads.take(back));
    EXPECT_EQ(service.fullScreen(), SimulatedAdService::FullScreen::None);
}

}  // namespace
