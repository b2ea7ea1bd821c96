#include <SDL_image.h>

#include <cstdio>

#include "engine/backends/sdl/Offscreen.hpp"
#include "engine/runtime/Director.hpp"

namespace engine {

OffscreenCanvas::OffscreenCanvas(int width, int height, AssetSource& assets)
    : m_width(width), m_height(height) {
    if (width <= 0 || height <= 0) return;
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!m_surface) return;
    m_target = SDL_CreateSoftwareRenderer(m_surface);
    if (!m_target) return;
    m_renderer = std::make_unique<SdlRenderer>(m_target, assets);
}

OffscreenCanvas::~OffscreenCanvas() {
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
    const auto* p = static_cast<const std::uint8_t*>(m_surface->pixels) + y * m_surface->pitch + x * 4;
    // SDL_PIXELFORMAT_RGBA32 is R, G, B, A in memory order on every byte order
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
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
    std::remove(path.c_str());
    return false;
}

}  // namespace engine
