#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/backends/sdl/SdlRenderer.hpp"

namespace engine {

/// A frame drawn without a display: SDL's software renderer on a memory surface. Needs no
/// video driver (works with SDL_VIDEODRIVER=dummy or none at all). Non-copyable.
class OffscreenCanvas {
public:
    /// A width × height RGBA canvas; pictures and fonts come from `assets` (not owned).
    OffscreenCanvas(int width, int height, AssetSource& assets);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    /// False when the surface or the software renderer could not be made.
    bool isValid() const { return m_renderer != nullptr; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    /// Clears to opaque black and draws the director's current frame (no time passes).
    void drawScene();
    /// Clears to opaque black; then draw through renderer() between begin and end (`shown`
    /// as SdlRenderer::beginFrame takes it).
    void begin(Size designSize, const void* shown = nullptr);
    void end();
    SdlRenderer& renderer() { return *m_renderer; }

    /// The pixel at (x, y), origin top-left, as 0xRRGGBBAA.
    std::uint32_t pixel(int x, int y) const;
    /// Writes the canvas as a PNG; false when that failed.
    bool savePng(const std::string& path) const;

private:
    int m_width;
    int m_height;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_target = nullptr;
    std::unique_ptr<SdlRenderer> m_renderer;
};

}  // namespace engine
