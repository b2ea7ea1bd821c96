#pragma once
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/backends/sdl/SdlRenderer.hpp"

namespace engine {

/// The desktop window and its frame loop. Feeds the director: the window's pixel size as the
/// frame size, the left mouse button as the single touch (view pixels), Escape, Backspace and
/// the AC back key as the back key (code 6) on release. Runs the director at its animation
/// interval with fixed steps, vsync where available and sleeping otherwise. Non-copyable.
class SdlWindow {
public:
    /// What the program does at the window's life-cycle events; every hook may be empty.
    struct Hooks {
        /// Window minimised or hidden.
        std::function<void()> enterBackground;
        /// Window restored or shown again.
        std::function<void()> enterForeground;
        /// After each drawn frame, before it is shown (saveFrame works here).
        std::function<void()> frameDrawn;
    };

    /// Opens a resizable window of width × height (screen coordinates) with a renderer;
    /// pictures and fonts come from `assets` (not owned).
    SdlWindow(const std::string& title, int width, int height, AssetSource& assets);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// False when the window or its renderer could not be made (error() says why).
    bool isOpen() const { return m_renderer != nullptr; }
    const std::string& error() const { return m_error; }
    /// Size of the drawable area in pixels.
    int pixelWidth() const;
    int pixelHeight() const;

    /// Runs frames until the window is closed or quit() is called.
    void run(const Hooks& hooks);
    /// Ends run() after the current frame.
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
