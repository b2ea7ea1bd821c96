/*
 * Draws frames into an SDL surface in memory through a software renderer, then reads single pixels
 * back or saves the whole as a PNG. The constructor builds the surface, the SDL renderer and the
 * SdlRenderer in that order and returns at the first failure, so a non-null m_renderer means all
 * three exist. A frame runs begin, draw calls, end; the closing flush makes SDL carry out its
 * queued commands before the surface is read.
 */
#include <SDL_image.h>

#include <cstdio>
#include <cstring>

#include "engine/backends/sdl/Offscreen.hpp"
#include "engine/runtime/Director.hpp"

namespace engine {

OffscreenCanvas::OffscreenCanvas(int width, int height, AssetSource& assets)
    : m_width(width), m_height(height) {
    if (width <= 0 || height <= 0) return;
    // the format the renderer holds pictures in: stretched copies take SDL's fast blitters
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SdlRenderer::kSoftwareFormat);
    if (!m_surface) return;
    m_target = SDL_CreateSoftwareRenderer(m_surface);
    if (!m_target) return;
    m_renderer = std::make_unique<SdlRenderer>(m_target, assets);
}

OffscreenCanvas::~OffscreenCanvas() {
    // Reverse order of creation: SdlRenderer destroys textures that belong to m_target, and
    // m_target draws into m_surface.
    m_renderer.reset();
    if (m_target) SDL_DestroyRenderer(m_target);
    if (m_surface) SDL_FreeSurface(m_surface);
}

void OffscreenCanvas::begin(Size designSize, const void* shown) {
    if (!m_renderer) return;
    SDL_RenderSetClipRect(m_target, nullptr);
    SDL_SetRenderDrawColor(m_target, 0, 0, 0, 255);
    SDL_RenderClear(m_target);
    m_renderer->beginFrame(designSize, shown);
}

void OffscreenCanvas::end() {
    if (!m_renderer) return;
    m_renderer->endFrame();
    SDL_RenderFlush(m_target);
}

void OffscreenCanvas::drawScene() {
    if (!m_renderer) return;
    Director* director = Director::getInstance();
    begin(director->getWinSize(), director->getRunningScene());
    director->drawScene(*m_renderer);
    end();
}

std::uint32_t OffscreenCanvas::pixel(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    // Rows lie pitch bytes apart, which can be more than width × 4.
    const auto* row = static_cast<const std::uint8_t*>(m_surface->pixels) + y * m_surface->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + x * 4, 4);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(value, m_surface->format, &r, &g, &b, &a);
    // Opaque red gives 0xFF0000FF; the 0 returned outside the canvas equals a fully transparent
    // black pixel.
    return (std::uint32_t{r} << 24) | (std::uint32_t{g} << 16) | (std::uint32_t{b} << 8) | a;
}

bool OffscreenCanvas::savePng(const std::string& path) const {
    return m_surface && IMG_SavePNG(m_surface, path.c_str()) == 0;
}

bool renderFrameToPng(const std::string& path, int width, int height) {
    Director* director = Director::getInstance();
    if (!director->services().assets) return false;
    OffscreenCanvas canvas(width, height, director->assets());
    if (!canvas.isValid()) return false;
    canvas.drawScene();
    if (canvas.savePng(path)) return true;
    // A failed save can leave a partial file; this also removes a file that stood at the path
    // before.
    std::remove(path.c_str());
    return false;
}

}  // namespace engine
