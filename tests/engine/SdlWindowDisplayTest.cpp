// The desktop window on a real display (./test runs it under Xvfb): a stopped game stays on
// screen as it stands, F11 puts the window on the whole screen and back, and after every change
// of the window the whole 5:3 picture is in it, with bars, and clicks land where it is drawn.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Engine.hpp"
#include "engine/backends/sdl/SdlWindow.hpp"
#include "engine/core/Letterbox.hpp"
#include "engine/services/HeadlessAssets.hpp"

using namespace engine;

namespace {

void pushF11() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
}

void pushClick(int x, int y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
}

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
        blue->setPosition(512, 0);
        scene->addChild(std::move(red));
        scene->addChild(std::move(blue));
        // every touch that begins is noted where it lands in the design
        auto listener = std::make_unique<TouchListener>();
        listener->onBegan = [this](Touch& touch) {
            m_touches.push_back(touch.getLocation());
            return false;
        };
        d->getEventDispatcher().addListener(scene.get(), std::move(listener));
        d->runWithScene(std::move(scene));
        SdlWindow::Options options;
        options.width = 640;
        options.height = 384;
        // the virtual X server starts afresh when its last client leaves (the test before this
        // one), and a connection made meanwhile is refused: try again for a moment
        for (int attempt = 0; attempt < 40; ++attempt) {
            m_window = std::make_unique<SdlWindow>("window test", options, *m_assets);
            if (m_window->isOpen()) break;
            m_window.reset();
            SDL_Delay(50);
        }
        ASSERT_TRUE(m_window && m_window->isOpen()) << (m_window ? m_window->error() : "no window");
    }
    void TearDown() override {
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

    /// The frame's pixel at (x, y) of the whole window's drawable, origin top-left, as
    /// 0xRRGGBB; only inside runFrames.
    std::uint32_t pixel(int x, int y) {
        SDL_Renderer* r = SDL_GetRenderer(m_window->sdlWindow());
        // SDL reads inside the viewport: widen it to the whole window for the read
        SDL_Rect viewport{};
        SDL_RenderGetViewport(r, &viewport);
        SDL_RenderSetViewport(r, nullptr);
        std::uint32_t p = 0;
        SDL_Rect at{x, y, 1, 1};
        SDL_RenderReadPixels(r, &at, SDL_PIXELFORMAT_RGB888, &p, 4);
        SDL_RenderSetViewport(r, &viewport);
        return p & 0xffffff;
    }

    MemorySettingsStore m_settings;
    RecordingAudio m_audio;
    RecordingUrlOpener m_urls;
    SeededRandomSource m_random{1};
    std::unique_ptr<HeadlessAssets> m_assets;
    std::unique_ptr<SdlWindow> m_window;
    std::vector<Vec2> m_touches;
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

// A layer that notes every key code it is handed.
class KeyLog : public Layer {
public:
    explicit KeyLog(std::vector<int>& codes) : m_codes(codes) {}
    void onKeyReleased(int keyCode) override { m_codes.push_back(keyCode); }

private:
    std::vector<int>& m_codes;
};

TEST_F(SdlWindowDisplayTest, KeysReachTheGameAsTheBackKeyOrEscape) {
    std::vector<int> codes;
    auto log = std::make_unique<KeyLog>(codes);
    log->setKeyboardEnabled(true);
    Director::getInstance()->getRunningScene()->addChild(std::move(log));
    // released keys only: Backspace and the AC back key are the back key, Escape is its own
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK, SDLK_a, SDLK_RETURN}) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = key;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            SDL_PushEvent(&e);
        }
    }
    runFrames(3, [] {});
    EXPECT_EQ(codes, (std::vector<int>{kKeyEscape, kKeyBack, kKeyBack}));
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
    pressF11();
    runFrames(3, [] {});
    EXPECT_TRUE(m_window->isFullscreen());
    const Letterbox box = Letterbox::fit(m_window->pixelWidth(), m_window->pixelHeight());
    EXPECT_EQ(Director::getInstance()->getFrameSize(),
              Size(static_cast<float>(box.width), static_cast<float>(box.height)));
    pressF11();
    runFrames(3, [] {});
    EXPECT_FALSE(m_window->isFullscreen());
}

// The program's own layer over the game (the desktop's ads) comes through the window's hooks:
// events first, with mouse positions in the picture's pixels, and drawing over the picture.
TEST_F(SdlWindowDisplayTest, EventAndOverlayHooksWorkInThePicture) {
    SDL_SetWindowSize(m_window->sdlWindow(), 1024, 768);  // a 1024 x 614 picture, 77 rows down
    int frame = 0;
    bool takeClicks = true;
    std::vector<SDL_Point> offered;
    std::uint32_t corner = 0, beside = 0;
    Letterbox box;
    SdlWindow::Hooks hooks;
    hooks.event = [&](const SDL_Event& e) {
        if (e.type != SDL_MOUSEBUTTONDOWN) return false;
        offered.push_back(SDL_Point{e.button.x, e.button.y});
        return takeClicks;
    };
    hooks.overlay = [](SDL_Renderer* target) {
        SDL_SetRenderDrawColor(target, 0, 255, 0, 255);
        const SDL_Rect mark{0, 0, 10, 10};
        SDL_RenderFillRect(target, &mark);
    };
    hooks.frameDrawn = [&] {
        ++frame;
        if (frame == 8) {
            box = m_window->picture();
            corner = pixel(box.x + 5, box.y + 5);
            beside = pixel(box.x + 15, box.y + 5);
            m_touches.clear();
            pushClick(box.x + 40, box.y + 30);
        }
        if (frame == 11) {
            EXPECT_TRUE(m_touches.empty()) << "a taken click reached the game";
            takeClicks = false;
            pushClick(box.x + 40, box.y + 30);
        }
        if (frame >= 14) m_window->quit();
    };
    m_window->run(hooks);
    ASSERT_EQ(box.height, 614);
    EXPECT_EQ(corner, 0x00ff00u) << "the overlay is not drawn at the picture's corner";
    EXPECT_EQ(beside, 0xff0000u);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].x, 40);
    EXPECT_EQ(offered[0].y, 30);
    ASSERT_EQ(m_touches.size(), 1u) << "a click the program let go never reached the game";
}

// One change of the window, made between runs of its frame loop.
struct WindowChange {
    const char* name;
    std::function<void(SDL_Window*)> make;
    // a second step some frames later, if any
    std::function<void(SDL_Window*)> later;
    // the window's size at the end (0: the screen's)
    int width = 0, height = 0;
};

void PrintTo(const WindowChange& c, std::ostream* os) {
    *os << c.name;
}

class WindowChangeTest : public SdlWindowDisplayTest, public ::testing::WithParamInterface<WindowChange> {};

// Whatever the change, the window ends showing the whole picture at 5:3: the left edge of the
// box red, the right edge blue (a picture cropped or stretched shows other colours there), bars
// black, and the director's frame the box's size, so a click lands where it is drawn.
TEST_P(WindowChangeTest, EndsWithTheWholePictureAtFiveByThree) {
    SDL_Window* window = m_window->sdlWindow();
    ASSERT_NE(window, nullptr);
    // one run of the frame loop (a run that ends hides the window): the change, time for the
    // window system to answer it, a look at the frame, then clicks on it
    constexpr int kChange = 2, kLook = 14, kClick = 16, kBarClick = 19, kEnd = 22;
    int frame = 0, w = 0, h = 0;
    Letterbox box;
    Size frameSize;
    std::uint32_t got[6] = {};
    std::uint32_t bars[2] = {};
    std::vector<Vec2> onPicture, onBar;
    SdlWindow::Hooks hooks;
    hooks.frameDrawn = [&] {
        ++frame;
        if (frame == kChange) GetParam().make(window);
        if (frame == kChange + 5 && GetParam().later) GetParam().later(window);
        if (frame > kChange && frame < kLook) SDL_Delay(20);
        if (frame == kLook) {
            w = m_window->pixelWidth(), h = m_window->pixelHeight();
            box = Letterbox::fit(w, h);
            frameSize = Director::getInstance()->getFrameSize();
            const int left = box.x + 3, right = box.x + box.width - 4;
            const int top = box.y + 3, bottom = box.y + box.height - 4, middle = box.y + box.height / 2;
            got[0] = pixel(left, top), got[1] = pixel(left, middle), got[2] = pixel(left, bottom);
            got[3] = pixel(right, top), got[4] = pixel(right, middle), got[5] = pixel(right, bottom);
            // on the bars, if there are any: beside the box, else above and below it
            if (box.x > 2) {
                bars[0] = pixel(box.x / 2, middle), bars[1] = pixel(w - 1 - box.x / 2, middle);
            } else if (box.y > 2) {
                bars[0] = pixel(w / 2, box.y / 2), bars[1] = pixel(w / 2, h - 1 - box.y / 2);
            }
            m_touches.clear();
            // the middle of the picture's right half
            pushClick(box.x + box.width * 3 / 4, box.y + box.height / 2);
        }
        if (frame == kClick) {
            onPicture = m_touches;
            m_touches.clear();
            if (box.x > 2) pushClick(box.x / 2, h / 2);
            if (box.x <= 2 && box.y > 2) pushClick(w / 2, box.y / 2);
        }
        if (frame == kBarClick) onBar = m_touches;
        if (frame >= kEnd) m_window->quit();
    };
    m_window->run(hooks);

    ASSERT_GT(box.width, 0);
    if (GetParam().width > 0) {
        EXPECT_EQ(w, GetParam().width);
        EXPECT_EQ(h, GetParam().height);
    }
    EXPECT_NEAR(static_cast<double>(box.width) / box.height, 5.0 / 3.0, 0.01);
    EXPECT_EQ(frameSize, Size(static_cast<float>(box.width), static_cast<float>(box.height)))
        << "window " << w << "x" << h;
    // the left edge of the picture red, its right edge blue, top to bottom
    const std::uint32_t want[6] = {0xff0000u, 0xff0000u, 0xff0000u, 0x0000ffu, 0x0000ffu, 0x0000ffu};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(got[i], want[i]) << "probe " << i << " in window " << w << "x" << h;
    EXPECT_EQ(bars[0], 0u) << "the bars are black";
    EXPECT_EQ(bars[1], 0u) << "the bars are black";

    // the window's and the drawable's sizes agree here (no high-density display under Xvfb):
    // a click on the middle of the right half reaches design (768, 384)
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(window, &windowW, &windowH);
    ASSERT_EQ(windowW, w);
    ASSERT_EQ(windowH, h);
    ASSERT_EQ(onPicture.size(), 1u);
    EXPECT_NEAR(onPicture[0].x, 768.f, 1024.f / box.width + 0.01f);
    EXPECT_NEAR(onPicture[0].y, 384.f, 768.f / box.height + 0.01f);
    // one on a bar reaches no point of the design
    if (box.x > 2 || box.y > 2) {
        ASSERT_EQ(onBar.size(), 1u);
        const Vec2 at = onBar[0];
        EXPECT_TRUE(at.x < 0.f || at.x > 1024.f || at.y < 0.f || at.y > 768.f)
            << "a click on a bar reached design (" << at.x << ", " << at.y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WindowChangeTest,
    ::testing::Values(
        WindowChange{"F11TwiceBackToTheWindow",
                     [](SDL_Window*) {
                         pushF11();
                         pushF11();
                     },
                     nullptr, 640, 384},
        WindowChange{"F11OnThenOffFramesApart", [](SDL_Window*) { pushF11(); },
                     [](SDL_Window*) { pushF11(); }, 640, 384},
        WindowChange{"WholeScreen", [](SDL_Window*) { pushF11(); }, nullptr, 0, 0},
        WindowChange{"ResizedThenWholeScreenAndBack",
                     [](SDL_Window* window) { SDL_SetWindowSize(window, 800, 800); },
                     [](SDL_Window*) {
                         pushF11();
                         pushF11();
                     },
                     800, 800},
        WindowChange{"ResizedTo1024x768", [](SDL_Window* window) { SDL_SetWindowSize(window, 1024, 768); },
                     nullptr, 1024, 768},
        WindowChange{"ResizedToPortrait700x884",
                     [](SDL_Window* window) { SDL_SetWindowSize(window, 700, 884); }, nullptr, 700, 884},
        WindowChange{"ResizedToAStrip1200x300",
                     [](SDL_Window* window) { SDL_SetWindowSize(window, 1200, 300); }, nullptr, 1200, 300},
        // the system gives another size than asked for: the picture follows the size it got
        WindowChange{"SizeRefusedByTheSystem",
                     [](SDL_Window* window) {
                         SDL_SetWindowMaximumSize(window, 900, 500);
                         SDL_SetWindowSize(window, 1000, 900);
                     },
                     nullptr, 900, 500}),
    [](const ::testing::TestParamInfo<WindowChange>& info) { return std::string(info.param.name); });

}  // namespace
