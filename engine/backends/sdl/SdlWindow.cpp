#include "engine/backends/sdl/SdlWindow.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/nodes/Layer.hpp"
#include "engine/runtime/Director.hpp"
#include "engine/runtime/FrameClock.hpp"

namespace engine {

namespace {

bool isBackKey(SDL_Keycode key) {
    return key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}

}  // namespace

void SdlWindow::fitInto(int& width, int& height, int areaWidth, int areaHeight) {
    if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return;
    if (width <= areaWidth && height <= areaHeight) return;
    // the side that overflows most decides; the other follows its shape, rounded down
    const double k =
        std::min(static_cast<double>(areaWidth) / width, static_cast<double>(areaHeight) / height);
    const int w = std::max(1, static_cast<int>(std::floor(width * k + 1e-9)));
    const int h = std::max(1, static_cast<int>(std::floor(height * k + 1e-9)));
    width = std::min(w, areaWidth);
    height = std::min(h, areaHeight);
}

SdlWindow::SdlWindow(const std::string& title, const Options& options, AssetSource& assets) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        m_error = SDL_GetError();
        return;
    }
    m_videoStarted = true;
    // without a display SDL falls back to a driver that shows nothing: a window nobody sees
    // is only wanted when asked for by name
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(asked && *asked)) {
        m_error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY works)";
        return;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    int width = std::max(1, options.width);
    int height = std::max(1, options.height);
    SDL_Rect usable{};
    if (options.fitDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        fitInto(width, height, usable.w, usable.h);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        m_windowed = SDL_Rect{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height};
    }
    m_window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!m_window) {
        m_error = SDL_GetError();
        return;
    }
    m_target = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!m_target) m_target = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    if (!m_target) {
        m_error = SDL_GetError();
        return;
    }
    m_renderer = std::make_unique<SdlRenderer>(m_target, assets);
}

SdlWindow::~SdlWindow() {
    m_renderer.reset();
    if (m_target) SDL_DestroyRenderer(m_target);
    if (m_window) SDL_DestroyWindow(m_window);
    if (m_videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlWindow::pixelWidth() const {
    int w = 0, h = 0;
    if (m_target) SDL_GetRendererOutputSize(m_target, &w, &h);
    return w;
}

int SdlWindow::pixelHeight() const {
    int w = 0, h = 0;
    if (m_target) SDL_GetRendererOutputSize(m_target, &w, &h);
    return h;
}

bool SdlWindow::isFullscreen() const {
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool SdlWindow::setFullscreen(bool on) {
    if (!m_window) return false;
    const bool was = isFullscreen();
    if (on && !was) {
        SDL_GetWindowSize(m_window, &m_windowed.w, &m_windowed.h);
        SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
        // X without a window manager never resizes a window for the whole screen, though SDL
        // then takes it for screen-sized and draws a screen-sized picture into it (only its
        // lower-left part shows): give it the screen's size and place first (a window manager
        // puts it on the whole screen just the same)
        SDL_Rect screen{};
        const int display = SDL_GetWindowDisplayIndex(m_window);
        if (display >= 0 && SDL_GetDisplayBounds(display, &screen) == 0) {
            SDL_SetWindowPosition(m_window, screen.x, screen.y);
            SDL_SetWindowSize(m_window, screen.w, screen.h);
        }
    }
    const bool switched = SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
    // back in the window, or left in it by a refusal: the size and place it had before (SDL
    // would keep the screen's)
    const bool backInTheWindow = on ? !was && !switched : was && switched;
    if (backInTheWindow && m_windowed.w > 0 && m_windowed.h > 0) {
        SDL_SetWindowSize(m_window, m_windowed.w, m_windowed.h);
        SDL_SetWindowPosition(m_window, m_windowed.x, m_windowed.y);
    }
    followDrawable();
    return switched;
}

void SdlWindow::followDrawable() {
    const Letterbox box = picture();
    if (box.width <= 0 || box.height <= 0) return;
    Director* director = Director::getInstance();
    const Size frame{static_cast<float>(box.width), static_cast<float>(box.height)};
    if (director->getFrameSize() != frame) director->setFrameSize(frame.width, frame.height);
    // SDL puts the viewport back on the whole window at each size change: set it every time
    const SDL_Rect viewport{box.x, box.y, box.width, box.height};
    SDL_RenderSetViewport(m_target, &viewport);
}

Vec2 SdlWindow::toViewPixels(int x, int y) const {
    // mouse positions are in screen coordinates; a high-density drawable has more pixels
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(m_window, &windowW, &windowH);
    const int w = pixelWidth(), h = pixelHeight();
    const float fx = windowW > 0 ? static_cast<float>(w) / windowW : 1.f;
    const float fy = windowH > 0 ? static_cast<float>(h) / windowH : 1.f;
    float px = 0.f, py = 0.f;
    Letterbox::fit(w, h).toPicture(x * fx, y * fy, px, py);
    return {px, py};
}

void SdlWindow::setBackground(bool background, const Hooks& hooks) {
    if (background == m_background) return;
    m_background = background;
    if (background) {
        m_touching = false;
        if (hooks.enterBackground) hooks.enterBackground();
    } else {
        if (hooks.enterForeground) hooks.enterForeground();
    }
}

void SdlWindow::handle(const SDL_Event& event, const Hooks& hooks) {
    if (hooks.event) {
        SDL_Event offered = event;
        const auto inPicture = [this](Sint32& x, Sint32& y) {
            const Vec2 p = toViewPixels(x, y);
            x = static_cast<Sint32>(std::floor(p.x));
            y = static_cast<Sint32>(std::floor(p.y));
        };
        if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP)
            inPicture(offered.button.x, offered.button.y);
        if (event.type == SDL_MOUSEMOTION) inPicture(offered.motion.x, offered.motion.y);
        if (hooks.event(offered)) return;
    }
    Director* director = Director::getInstance();
    switch (event.type) {
        case SDL_QUIT:
            m_quit = true;
            break;
        case SDL_APP_DIDENTERBACKGROUND:
            setBackground(true, hooks);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            setBackground(false, hooks);
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    setBackground(true, hooks);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    setBackground(false, hooks);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    followDrawable();
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    m_quit = true;
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && !m_touching && !m_background) {
                m_touching = true;
                director->queueTouch(EventDispatcher::Phase::Began,
                                     toViewPixels(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (m_touching) {
                director->queueTouch(EventDispatcher::Phase::Moved,
                                     toViewPixels(event.motion.x, event.motion.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && m_touching) {
                m_touching = false;
                director->queueTouch(EventDispatcher::Phase::Ended,
                                     toViewPixels(event.button.x, event.button.y));
            }
            break;
        case SDL_KEYUP:
            if (isBackKey(event.key.keysym.sym)) director->queueKeyReleased(kKeyBack);
            if (event.key.keysym.sym == SDLK_ESCAPE) director->queueKeyReleased(kKeyEscape);
            break;
        case SDL_KEYDOWN:
            // the screen is the window's business, not the game's: F11 never reaches it
            if (event.key.keysym.sym == SDLK_F11 && event.key.repeat == 0) setFullscreen(!isFullscreen());
            break;
        default:
            break;
    }
}

void SdlWindow::drawFrame(float dt, bool draw, const Hooks& hooks) {
    Director* director = Director::getInstance();
    if (!draw) {
        director->mainLoop(dt, nullptr);
        return;
    }
    followDrawable();
    SDL_RenderSetClipRect(m_target, nullptr);
    // clears the whole window, bars included, whatever the viewport
    SDL_SetRenderDrawColor(m_target, 0, 0, 0, 255);
    SDL_RenderClear(m_target);
    m_renderer->beginFrame(director->getWinSize(), director->getRunningScene());
    if (director->isAnimating()) {
        director->mainLoop(dt, m_renderer.get());
    } else {
        // the game is stopped but still seen: its last frame stays on screen
        director->mainLoop(dt, nullptr);
        director->drawScene(*m_renderer);
    }
    m_renderer->endFrame();
    if (hooks.overlay) hooks.overlay(m_target);
    if (hooks.frameDrawn) hooks.frameDrawn();
    SDL_RenderPresent(m_target);
    if (hooks.framePresented) hooks.framePresented();
}

void SdlWindow::run(const Hooks& hooks) {
    if (!isOpen()) return;
    Director* director = Director::getInstance();
    SDL_ShowWindow(m_window);  // hidden when an earlier run() ended
    followDrawable();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    // real seconds not yet run as frames
    FrameClock clock;
    clock.start(director->getAnimationInterval() > 0.0 ? director->getAnimationInterval() : 1.0 / 60.0);
    m_quit = false;
    while (!m_quit) {
        SDL_Event event;
        if (m_background) {
            // nothing runs in the background: sleep until something happens
            if (SDL_WaitEventTimeout(&event, 100)) handle(event, hooks);
            while (SDL_PollEvent(&event)) handle(event, hooks);
            last = SDL_GetPerformanceCounter();
            clock.forgive();
            continue;
        }
        while (SDL_PollEvent(&event)) handle(event, hooks);
        if (m_quit || m_background) continue;

        const double interval = director->getAnimationInterval();
        const double step = interval > 0.0 ? interval : 1.0 / 60.0;
        const Uint64 now = SDL_GetPerformanceCounter();
        const int steps = clock.advance(static_cast<double>(now - last) / frequency, step);
        last = now;
        if (steps == 0) {
            const auto ms = static_cast<Uint32>((step - clock.owed()) * 1000.0);
            SDL_Delay(std::max<Uint32>(1, ms));
            continue;
        }
        for (int i = 0; i < steps && !m_quit; ++i) drawFrame(static_cast<float>(step), i == steps - 1, hooks);
    }
    // gone from the screen at once; whatever the program still shuts down happens unseen
    SDL_HideWindow(m_window);
}

bool SdlWindow::saveFrame(const std::string& path) const {
    const int w = pixelWidth();
    const int h = pixelHeight();
    if (w <= 0 || h <= 0) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    // SDL reads inside the viewport: the shot is the whole window, bars and all
    SDL_Rect viewport{};
    SDL_RenderGetViewport(m_target, &viewport);
    SDL_RenderSetViewport(m_target, nullptr);
    bool ok =
        SDL_RenderReadPixels(m_target, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) == 0;
    SDL_RenderSetViewport(m_target, &viewport);
    if (ok) {
        // the back buffer's alpha is meaningless: the shot is opaque
        auto* pixels = static_cast<Uint8*>(surface->pixels);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) pixels[y * surface->pitch + x * 4 + 3] = 255;
        }
        ok = IMG_SavePNG(surface, path.c_str()) == 0;
    }
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
