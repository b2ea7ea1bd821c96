// The desktop window on a real display (./test runs it under Xvfb): a stopped game stays on
// screen as it stands, and F11 puts the window on the whole screen and back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Engine.hpp"
#include "engine/backends/sdl/SdlWindow.hpp"
#include "engine/services/HeadlessAssets.hpp"

using namespace engine;

namespace {

// The Director is one shared instance, so each test gives it fresh services, a scene and a window,
// and TearDown takes them away again. Tests draw through runFrames and read pixels only from its
// callback.
class SdlWindowDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_assets = std::make_unique<HeadlessAssets>(std::filesystem::temp_directory_path().string());
        Services services;
        services.settings = &m_settings;
        services.audio = &m_audio;
        services.urls = &m_urls;
        services.random = &m_random;
        services.assets = m_assets.get();
        Director* d = Director::getInstance();
        d->reset(services);
        d->setDesignResolutionSize(1024, 768, ResolutionPolicy::ExactFit);
        auto scene = Scene::create();
        // the left half red, the right half blue: exact fit stretches it to any window
        auto red = LayerColor::create(Color4{255, 0, 0, 255}, 512, 768);
        auto blue = LayerColor::create(Color4{0, 0, 255, 255}, 512, 768);
        // Two 512-wide layers side by side fill the 1024 design width, with the seam at x = 512.
        blue->setPosition(512, 0);
        scene->addChild(std::move(red));
        scene->addChild(std::move(blue));
        d->runWithScene(std::move(scene));
        SdlWindow::Options options;
        options.width = 640;
        options.height = 384;
        m_window = std::make_unique<SdlWindow>("window test", options, *m_assets);
        // A fatal failure here makes gtest skip the test body, so the tests use m_window without
        // checking it.
        ASSERT_TRUE(m_window->isOpen()) << m_window->error();
    }
    void TearDown() override {
        // The window goes while the assets it was built with still exist. The empty Services then
        // replace raw pointers to fixture members, which die with the fixture while the Director
        // lives on.
        m_window.reset();
        Director::getInstance()->reset(Services{});
    }

    /// Runs the window for `frames` drawn frames; `each` runs after each one, before it is shown.
    template <class F>
    void runFrames(int frames, F each) {
        int drawn = 0;
        SdlWindow::Hooks hooks;
        hooks.frameDrawn = [&] {
            each();
            if (++drawn >= frames) m_window->quit();
        };
        m_window->run(hooks);
    }

    /// The frame's pixel at (x, y), origin top-left, as 0xRRGGBB; only inside runFrames.
    std::uint32_t pixel(int x, int y) {
        SDL_Renderer* r = SDL_GetRenderer(SDL_GetWindowFromID(windowId()));
        std::uint32_t p = 0;
        SDL_Rect at{x, y, 1, 1};
        // SDL's RGB888 takes four bytes a pixel, so one uint32_t holds it; the top byte carries no
        // colour and is masked off below.
        SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_RGB888, &p, 4);
        return p & 0xffffff;
    }
    Uint32 windowId() {
        // SDL numbers windows from 1, so 0 can stand for not found.
        for (Uint32 id = 1; id < 64; ++id) {
            SDL_Window* w = SDL_GetWindowFromID(id);
            if (w && std::string(SDL_GetWindowTitle(w)) == "window test") return id;
        }
        return 0;
    }

    MemorySettingsStore m_settings;
    RecordingAudio m_audio;
    RecordingUrlOpener m_urls;
    SeededRandomSource m_random{1};
    std::unique_ptr<HeadlessAssets> m_assets;
    std::unique_ptr<SdlWindow> m_window;
};

TEST_F(SdlWindowDisplayTest, StoppedGameStaysOnScreenAsItStands) {
    Director* d = Director::getInstance();
    runFrames(2, [] {});
    const double before = d->getTotalTime();
    d->stopAnimation();
    std::uint32_t left = 0, right = 0;
    runFrames(3, [&] {
        // A quarter and three quarters across are the middles of the two halves, away from the
        // seam: at 640 pixels wide, x = 160 and x = 480.
        left = pixel(m_window->pixelWidth() / 4, m_window->pixelHeight() / 2);
        right = pixel(m_window->pixelWidth() * 3 / 4, m_window->pixelHeight() / 2);
    });
    EXPECT_EQ(left, 0xff0000u) << "the stopped scene is still drawn";
    EXPECT_EQ(right, 0x0000ffu);
    EXPECT_DOUBLE_EQ(d->getTotalTime(), before) << "but its clock stands still";
    d->startAnimation();
}

TEST_F(SdlWindowDisplayTest, F11SwitchesToTheWholeScreenAndBack) {
    SDL_DisplayMode mode{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0) << SDL_GetError();
    auto pressF11 = [] {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F11;
        e.key.state = SDL_PRESSED;
        SDL_PushEvent(&e);
    };
    ASSERT_FALSE(m_window->isFullscreen());
    // The event waits in SDL's queue, so it is pushed before the window runs and handled during
    // the next frames.
    pressF11();
    runFrames(3, [] {});
    EXPECT_TRUE(m_window->isFullscreen());
    // The Director has to follow the switch too, or the scene would be laid out for the old size.
    EXPECT_EQ(Director::getInstance()->getFrameSize(),
              Size(static_cast<float>(m_window->pixelWidth()), static_cast<float>(m_window->pixelHeight())));
    pressF11();
    runFrames(3, [] {});
    EXPECT_FALSE(m_window->isFullscreen());
}

}  // namespace
