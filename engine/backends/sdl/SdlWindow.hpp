#pragma once
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/backends/sdl/SdlRenderer.hpp"
#include "engine/core/Letterbox.hpp"

namespace engine {

/// The desktop window and its frame loop. The game is drawn as one 5:3 picture, the largest
/// that fits the window, centred, with black bars on the other two sides (picture()); the
/// picture's size is the director's frame size and the renderer's viewport, both read again
/// from the real drawable after every change of the window (resize, whole screen on or off,
/// another display, a size the system did not grant) and before every drawn frame. Feeds the
/// director: the left mouse button as the single touch (view pixels of the picture; a press on
/// a bar lands outside it), Backspace and the AC back key as the back key (code 6) and Escape
/// as code 7, on release; F11 switches between the window and the whole screen. Runs the director at its
/// animation interval with fixed steps, vsync where available and sleeping otherwise; the first
/// frame is drawn at once. While the director's frame loop is stopped but the window is shown
/// (the program has put the game in the background, say under a full-screen ad), the window
/// keeps drawing the scene as it stands. Non-copyable.
class SdlWindow {
public:
    /// How the window opens.
    struct Options {
        /// Size in screen coordinates.
        int width = 1024;
        int height = 768;
        /// Shrinks the size, keeping its shape, until it fits the display's usable area.
        bool fitDisplay = false;
        /// Starts on the whole screen (F11 goes back to the window).
        bool fullscreen = false;
    };

    /// What the program does at the window's events and frames; every hook may be empty.
    struct Hooks {
        /// Offered every event first, with its mouse positions moved into the picture's pixels
        /// (origin top-left; beyond 0..width × 0..height over the bars). True when the program
        /// takes it: then neither the window nor the game sees it.
        std::function<bool(const SDL_Event&)> event;
        /// Draws over each frame after the scene, before frameDrawn, in the picture's pixels:
        /// the target's viewport is the picture.
        std::function<void(SDL_Renderer* target)> overlay;
        /// Window minimised or hidden.
        std::function<void()> enterBackground;
        /// Window restored or shown again.
        std::function<void()> enterForeground;
        /// After each drawn frame, before it is shown (saveFrame works here).
        std::function<void()> frameDrawn;
        /// After each drawn frame has been shown.
        std::function<void()> framePresented;
    };

    /// Opens a resizable window with a renderer; pictures and fonts come from `assets` (not
    /// owned).
    SdlWindow(const std::string& title, const Options& options, AssetSource& assets);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// False when the window or its renderer could not be made (error() says why).
    bool isOpen() const { return m_renderer != nullptr; }
    const std::string& error() const { return m_error; }
    /// Size of the drawable area in pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    /// Where the game's picture lies in the drawable area now (pixels, origin top-left).
    Letterbox picture() const { return Letterbox::fit(pixelWidth(), pixelHeight()); }
    /// The SDL window (owned by this object), for what the program shows over it (dialogs).
    SDL_Window* sdlWindow() const { return m_window; }
    bool isFullscreen() const;
    /// Switches between the window and the whole screen; false when the system refused. Back
    /// in the window, it has the size and place it had before.
    bool setFullscreen(bool on);

    /// The largest size of the shape of `width` × `height`, no larger than it, that fits into
    /// `areaWidth` × `areaHeight` (whole pixels, the shape kept to within one pixel).
    static void fitInto(int& width, int& height, int areaWidth, int areaHeight);

    /// Runs frames until the window is closed or quit() is called.
    void run(const Hooks& hooks);
    /// Ends run() after the current frame; the window is hidden when run() returns.
    void quit() { m_quit = true; }
    /// Writes the frame drawn last as a PNG, the whole window with its bars; only valid inside
    /// Hooks::frameDrawn.
    bool saveFrame(const std::string& path) const;

private:
    void handle(const SDL_Event& event, const Hooks& hooks);
    void setBackground(bool background, const Hooks& hooks);
    /// Reads the drawable's size and puts the frame size and the viewport on its picture.
    void followDrawable();
    /// A window position (screen coordinates) in the picture's pixels.
    Vec2 toViewPixels(int x, int y) const;
    void drawFrame(float dt, bool draw, const Hooks& hooks);

    std::string m_error;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_target = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
    bool m_videoStarted = false;
    bool m_quit = false;
    bool m_background = false;
    bool m_touching = false;
    // the window's place and size when it last went to the whole screen, given back after
    SDL_Rect m_windowed{0, 0, 0, 0};
};

}  // namespace engine
