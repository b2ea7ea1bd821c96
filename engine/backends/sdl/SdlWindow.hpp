#pragma once
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/backends/sdl/SdlRenderer.hpp"

namespace engine {

/// The desktop window and its frame loop. Feeds the director: the window's pixel size as the
/// frame size, the left mouse button as the single touch (view pixels), Escape, Backspace and
/// the AC back key as the back key (code 6) on release; F11 switches between the window and
/// the whole screen. Runs the director at its animation interval with fixed steps, vsync where
/// available and sleeping otherwise; the first frame is drawn at once. While the director's
/// frame loop is stopped but the window is shown (the program has put the game in the
/// background, say under a full-screen ad), the window keeps drawing the scene as it stands.
/// Non-copyable.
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

    /// What the program does at the window's life-cycle events; every hook may be empty.
    struct Hooks {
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
    bool isFullscreen() const;
    /// Switches between the window and the whole screen; false when the system refused.
    bool setFullscreen(bool on);

    /// The largest size of the shape of `width` × `height`, no larger than it, that fits into
    /// `areaWidth` × `areaHeight` (whole pixels, the shape kept to within one pixel).
    static void fitInto(int& width, int& height, int areaWidth, int areaHeight);

    /// Runs frames until the window is closed or quit() is called.
    void run(const Hooks& hooks);
    /// Ends run() after the current frame; the window is hidden when run() returns.
    void quit() { m_quit = true; }
    /// Writes the frame drawn last as a PNG; only valid inside Hooks::frameDrawn.
    bool saveFrame(const std::string& path) const;

private:
    void handle(const SDL_Event& event, const Hooks& hooks);
    void setBackground(bool background, const Hooks& hooks);
    void followPixelSize();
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
};

}  // namespace engine
