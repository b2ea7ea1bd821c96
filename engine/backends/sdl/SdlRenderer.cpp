#include "engine/backends/sdl/SdlRenderer.hpp"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/nodes/Label.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/runtime/detail/DrawMath.hpp"
#include "engine/services/AssetFile.hpp"

namespace engine {

namespace {

using detail::kDotSize;
using detail::toByte;
// pixels beyond the output's edges where quads are cut before they reach SDL
constexpr float kGuard = 2048.f;
// SDL's software renderer scales an upright copy that reaches out of the output through a
// scratch surface as large as the whole copy; beyond this many outputs' worth of area such a
// quad is drawn as triangles instead, which cost only what they cover
constexpr float kCopyAreaLimit = 4.f;
// stretched copies of pictures kept at most, in outputs' worth of pixels
constexpr float kStretchedAreaLimit = 4.f;
// a stretched copy not drawn for this many frames is let go
constexpr unsigned long long kStretchedKeepFrames = 2;

// SDL's software renderer blits two triangles that share a diagonal and form an upright
// rectangle as one rectangle copy, which cannot turn the picture: a quarter-turned sprite
// would come out mirrored. Turned quads are therefore drawn as two unconnected triangles.
bool isTurned(const AffineTransform& t) {
    return t.b != 0.f || t.c != 0.f;
}

// True when every pixel of the surface is fully opaque.
bool isOpaque(SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    if (SDL_HasColorKey(surface)) return false;
    if (format->Amask == 0 && !format->palette) return true;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    bool opaque = true;
    for (int y = 0; y < rgba->h && opaque; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
        }
    }
    SDL_FreeSurface(rgba);
    return opaque;
}

// Area of the parallelogram a quad's corners span (0 for a quad scaled to nothing).
float quadArea(const SDL_Vertex corner[4]) {
    const SDL_FPoint o = corner[0].position;
    return (corner[1].position.x - o.x) * (corner[3].position.y - o.y) -
           (corner[1].position.y - o.y) * (corner[3].position.x - o.x);
}

// An upright quad becomes one rectangle copy in SDL's software renderer, which breaks (even
// crashes) unless its first corner is the top-left one: the same corners, starting there and
// going round towards the top-right one.
void toUprightOrder(const SDL_Vertex in[4], SDL_Vertex out[4]) {
    int first = 0;
    for (int i = 1; i < 4; ++i) {
        if (in[i].position.x + in[i].position.y < in[first].position.x + in[first].position.y) first = i;
    }
    const int step = in[(first + 1) % 4].position.x > in[first].position.x ? 1 : 3;
    for (int i = 0; i < 4; ++i) out[i] = in[(first + step * i) % 4];
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* target, AssetSource& assets) : m_target(target), m_assets(assets) {
    m_ttfStarted = TTF_Init() == 0;
    if (m_target) SDL_GetRendererOutputSize(m_target, &m_outWidth, &m_outHeight);
    SDL_RendererInfo info;
    m_software =
        m_target && SDL_GetRendererInfo(m_target, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlRenderer::~SdlRenderer() {
    releaseTextures();
    for (auto& entry : m_fonts) {
        if (entry.second) TTF_CloseFont(entry.second);
    }
    if (m_ttfStarted) TTF_Quit();
}

void SdlRenderer::releaseTextures() {
    // the stretched copies are made from the pictures: they go first
    dropStretchedCopies(nullptr);
    for (auto& entry : m_labels) {
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
    }
    m_labels.clear();
    // failed loads are forgotten too: the files are tried once more
    for (auto& entry : m_pictures) {
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
    }
    m_pictures.clear();
    if (m_dot) SDL_DestroyTexture(m_dot);
    m_dot = nullptr;
}

void SdlRenderer::beginFrame(Size designSize, const void* shown) {
    ++m_frame;
    if (shown != m_shown) {
        m_shown = shown;
        m_sceneChanged = true;
    }
    // the picture is the viewport (the whole output unless the window puts bars round it);
    // SDL places every drawing and clip inside it
    SDL_Rect viewport{};
    SDL_RenderGetViewport(m_target, &viewport);
    m_outWidth = viewport.w;
    m_outHeight = viewport.h;
    m_map = detail::PixelMap::fit(designSize, m_outWidth, m_outHeight);
    m_clips.clear();
    m_clipEmpty = false;
    SDL_RenderSetClipRect(m_target, nullptr);
    SDL_SetRenderDrawBlendMode(m_target, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::endFrame() {
    if (!m_clips.empty()) {
        m_clips.clear();
        applyClip();
    }
    detail::dropStaleLabels(m_labels, m_frame, [](LabelEntry& entry) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
    });
    for (auto it = m_stretched.begin(); it != m_stretched.end();) {
        if (m_frame - it->second.lastUsed > kStretchedKeepFrames) {
            if (it->second.texture) {
                SDL_DestroyTexture(it->second.texture);
                m_stretchedPixels -= static_cast<std::size_t>(it->first.width) * it->first.height;
            }
            it = m_stretched.erase(it);
        } else {
            ++it;
        }
    }
    if (!m_sceneChanged) return;
    m_sceneChanged = false;
    // what the scene now shown has not drawn belongs to the one before
    for (auto it = m_pictures.begin(); it != m_pictures.end();) {
        if (it->second.lastUsed != m_frame) {
            dropStretchedCopies(it->second.texture);
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = m_pictures.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t SdlRenderer::picturesHeld() const {
    std::size_t n = 0;
    for (const auto& entry : m_pictures) n += entry.second.texture ? 1 : 0;
    return n;
}

std::size_t SdlRenderer::pictureBytesHeld() const {
    std::size_t bytes = 0;
    for (const auto& entry : m_pictures) bytes += entry.second.bytes;
    return bytes;
}

bool SdlRenderer::holdsPicture(const std::string& file) const {
    const auto found = m_pictures.find(file);
    return found != m_pictures.end() && found->second.texture;
}

std::size_t SdlRenderer::stretchedCopiesHeld() const {
    return static_cast<std::size_t>(
        std::count_if(m_stretched.begin(), m_stretched.end(),
                      [](const auto& entry) { return entry.second.texture != nullptr; }));
}

SDL_FPoint SdlRenderer::toPixels(Vec2 design) const {
    const Vec2 p = m_map.toPixels(design);
    return {p.x, p.y};
}

SdlRenderer::Picture SdlRenderer::picture(const std::string& file) {
    auto found = m_pictures.find(file);
    if (found != m_pictures.end()) {
        found->second.lastUsed = m_frame;
        return found->second;
    }
    Picture loaded;
    loaded.lastUsed = m_frame;
    const std::string full = file.empty() ? std::string() : m_assets.path(file);
    if (!file.empty() && isReadableAssetFile(full)) {
        if (SDL_Surface* surface = IMG_Load(full.c_str())) {
            loaded.texture = textureFrom(surface);
            loaded.opaque = isOpaque(surface);
            if (loaded.texture) loaded.bytes = static_cast<std::size_t>(surface->w) * surface->h * 4;
            SDL_FreeSurface(surface);
        }
    }
    // a failed load is remembered too: it is not retried every frame
    m_pictures.emplace(file, loaded);
    return loaded;
}

SDL_Texture* SdlRenderer::softDot() {
    if (m_dot) return m_dot;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kDotSize, kDotSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    const std::vector<std::uint8_t> dot = detail::softDotPixels();
    for (int y = 0; y < kDotSize; ++y)
        std::copy_n(&dot[y * kDotSize * 4], kDotSize * 4,
                    static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
    m_dot = textureFrom(surface);
    SDL_FreeSurface(surface);
    return m_dot;
}

SDL_Texture* SdlRenderer::textureFrom(SDL_Surface* surface) {
    if (m_software && surface->format->format != kSoftwareFormat) {
        if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, kSoftwareFormat, 0)) {
            SDL_Texture* texture = SDL_CreateTextureFromSurface(m_target, converted);
            SDL_FreeSurface(converted);
            return texture;
        }
    }
    return SDL_CreateTextureFromSurface(m_target, surface);
}

TTF_Font* SdlRenderer::font(const std::string& file, int pixelSize) {
    const auto key = std::make_pair(file, pixelSize);
    auto found = m_fonts.find(key);
    if (found != m_fonts.end()) return found->second;
    const std::string full = m_assets.path(file);
    TTF_Font* opened =
        m_ttfStarted && isReadableAssetFile(full) ? TTF_OpenFont(full.c_str(), pixelSize) : nullptr;
    m_fonts.emplace(key, opened);
    return opened;
}

void SdlRenderer::quad(SDL_Texture* texture, Size size, const AffineTransform& world, SDL_Color color,
                       float u0, float u1, bool stretchable) {
    if (m_clipEmpty || size.width == 0.f || size.height == 0.f) return;
    Vec2 at[4];
    detail::rectCorners(size, world, m_map, at);
    float uv[8];
    detail::rectUv(u0, u1, uv);
    SDL_Vertex corner[4];
    for (int i = 0; i < 4; ++i) corner[i] = SDL_Vertex{{at[i].x, at[i].y}, color, {uv[i * 2], uv[i * 2 + 1]}};
    submit(texture, corner, isTurned(world), stretchable);
}

void SdlRenderer::triangles(SDL_Texture* texture, const SDL_Vertex* polygon, int count) {
    // each triangle with corners of its own and explicit indices: SDL joins no two of them into
    // a rectangle copy
    SDL_Vertex separate[30];
    int indices[30];
    int n = 0;
    for (int i = 1; i + 1 < count && n + 3 <= 30; ++i) {
        for (const int k : {0, i, i + 1}) {
            separate[n] = polygon[k];
            indices[n] = n;
            ++n;
        }
    }
    if (n > 0) SDL_RenderGeometry(m_target, texture, separate, n, indices, n);
}

bool SdlRenderer::isOffScreen(const SDL_Vertex* v, int count, Reach& reach) const {
    float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
    for (int i = 0; i < count; ++i) {
        const SDL_FPoint p = v[i].position;
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return true;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const auto w = static_cast<float>(m_outWidth);
    const auto h = static_cast<float>(m_outHeight);
    reach.huge = minX < -kGuard || minY < -kGuard || maxX > w + kGuard || maxY > h + kGuard;
    const bool reachesOut = minX < 0.f || minY < 0.f || maxX > w || maxY > h;
    reach.costlyCopy = reachesOut && (maxX - minX) * (maxY - minY) > kCopyAreaLimit * w * h;
    return maxX <= 0.f || maxY <= 0.f || minX >= w || minY >= h;
}

void SdlRenderer::submit(SDL_Texture* texture, const SDL_Vertex corner[4], bool turned, bool stretchable) {
    Reach reach;
    // parked nodes far outside the window are skipped before SDL sees them
    if (isOffScreen(corner, 4, reach)) return;
    // a node scaled to nothing along one axis covers no pixel
    const float area = quadArea(corner);
    if (area == 0.f || !std::isfinite(area)) return;
    static const int kShared[6] = {0, 1, 2, 0, 2, 3};
    SDL_Vertex polygon[12];
    int count = 4;
    std::copy(corner, corner + 4, polygon);
    if (reach.huge) {
        // SDL's software renderer overflows on coordinates far outside the window: cut the quad
        // down to a band around the window first
        count = clipToGuard(corner, polygon);
        if (count < 3) return;
        isOffScreen(polygon, count, reach);  // what is left of it reaches less far
    }
    if (!turned && count == 4 && !reach.costlyCopy) {
        // an upright quad (cut along upright edges it still is one): one rectangle copy
        SDL_Vertex upright[4];
        toUprightOrder(polygon, upright);
        if (stretchable && m_software) useStretchedCopy(texture, upright);
        SDL_RenderGeometry(m_target, texture, upright, 4, kShared, 6);
        return;
    }
    triangles(texture, polygon, count);
}

void SdlRenderer::useStretchedCopy(SDL_Texture*& texture, SDL_Vertex corner[4]) {
    // the whole picture, not mirrored (SDL draws mirrored copies another way)
    const SDL_Vertex& first = corner[0];
    const SDL_Vertex& last = corner[2];
    if (first.tex_coord.x != 0.f || first.tex_coord.y != 0.f || last.tex_coord.x != 1.f ||
        last.tex_coord.y != 1.f)
        return;
    // SDL's software renderer truncates an upright quad's corner and size to whole pixels and
    // stretches the picture over that rectangle; the copy is made at that size and drawn there
    const float left = first.position.x;
    const float top = first.position.y;
    const int x = static_cast<int>(left);
    const int y = static_cast<int>(top);
    const int w = static_cast<int>(last.position.x - left);
    const int h = static_cast<int>(last.position.y - top);
    int pictureW = 0, pictureH = 0;
    if (w <= 0 || h <= 0 || SDL_QueryTexture(texture, nullptr, nullptr, &pictureW, &pictureH) != 0) return;
    if (w == pictureW && h == pictureH) return;  // drawn as it is
    StretchedCopy& copy = m_stretched[StretchKey{texture, w, h}];
    if (copy.lastUsed == 0) copy.firstSeen = m_frame;  // first sight: a size drawn only once is not copied
    copy.lastUsed = m_frame;
    const std::size_t pixels = static_cast<std::size_t>(w) * h;
    if (!copy.texture) {
        if (copy.firstSeen == m_frame ||
            m_stretchedPixels + pixels > kStretchedAreaLimit * m_outWidth * m_outHeight)
            return;
        Uint32 format = 0;
        SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
        copy.texture = SDL_CreateTexture(m_target, format, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!copy.texture) return;
        m_stretchedPixels += pixels;
        // SDL's own nearest stretch, as it stretches while drawing; no blending into the copy
        // (SDL leaves a draw's tint and opacity on the texture: the copy takes the plain picture)
        SDL_BlendMode mode = SDL_BLENDMODE_NONE;
        Uint8 r = 255, g = 255, b = 255, a = 255;
        SDL_GetTextureBlendMode(texture, &mode);
        SDL_GetTextureColorMod(texture, &r, &g, &b);
        SDL_GetTextureAlphaMod(texture, &a);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_Texture* previous = SDL_GetRenderTarget(m_target);
        SDL_SetRenderTarget(m_target, copy.texture);
        SDL_RenderCopy(m_target, texture, nullptr, nullptr);
        SDL_SetRenderTarget(m_target, previous);
        SDL_SetTextureBlendMode(texture, mode);
        SDL_SetTextureColorMod(texture, r, g, b);
        SDL_SetTextureAlphaMod(texture, a);
    }
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(texture, &mode);
    SDL_SetTextureBlendMode(copy.texture, mode);
    texture = copy.texture;
    const float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
    const float x1 = static_cast<float>(x + w), y1 = static_cast<float>(y + h);
    const SDL_FPoint at[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i) corner[i].position = at[i];
}

void SdlRenderer::dropStretchedCopies(const SDL_Texture* picture) {
    for (auto it = m_stretched.begin(); it != m_stretched.end();) {
        if (picture && it->first.picture != picture) {
            ++it;
            continue;
        }
        if (it->second.texture) {
            SDL_DestroyTexture(it->second.texture);
            m_stretchedPixels -= static_cast<std::size_t>(it->first.width) * it->first.height;
        }
        it = m_stretched.erase(it);
    }
}

int SdlRenderer::clipToGuard(const SDL_Vertex corner[4], SDL_Vertex out[12]) const {
    SDL_Vertex a[12];
    SDL_Vertex b[12];
    int count = 4;
    std::copy(corner, corner + 4, a);
    const float limits[4] = {-kGuard, -kGuard, m_outWidth + kGuard, m_outHeight + kGuard};
    for (int edge = 0; edge < 4; ++edge) {
        const bool isX = edge % 2 == 0;
        const bool isMin = edge < 2;
        const float limit = limits[edge];
        auto inside = [&](const SDL_Vertex& v) {
            const float c = isX ? v.position.x : v.position.y;
            return isMin ? c >= limit : c <= limit;
        };
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const SDL_Vertex& p = a[i];
            const SDL_Vertex& q = a[(i + 1) % count];
            if (inside(p)) b[kept++] = p;
            if (inside(p) != inside(q)) {
                const float pc = isX ? p.position.x : p.position.y;
                const float qc = isX ? q.position.x : q.position.y;
                const float t = (limit - pc) / (qc - pc);
                SDL_Vertex v = p;
                v.position.x = p.position.x + (q.position.x - p.position.x) * t;
                v.position.y = p.position.y + (q.position.y - p.position.y) * t;
                v.tex_coord.x = p.tex_coord.x + (q.tex_coord.x - p.tex_coord.x) * t;
                v.tex_coord.y = p.tex_coord.y + (q.tex_coord.y - p.tex_coord.y) * t;
                b[kept++] = v;
            }
        }
        count = kept;
        std::copy(b, b + count, a);
        if (count == 0) break;
    }
    std::copy(a, a + count, out);
    return count;
}

void SdlRenderer::drawPicture(const std::string& file, Size size, const AffineTransform& world, Color3 color,
                              std::uint8_t opacity, bool flipX) {
    if (opacity == 0) return;
    const Picture pic = picture(file);
    SDL_Texture* texture = pic.texture;
    if (!texture) return;
    // opaque pictures are copied, not blended: far cheaper for the software renderer
    SDL_SetTextureBlendMode(texture, pic.opaque && opacity == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_Color tint{color.r, color.g, color.b, opacity};
    if (flipX) {
        quad(texture, size, world, tint, 1.f, 0.f, true);
    } else {
        quad(texture, size, world, tint, 0.f, 1.f, true);
    }
}

void SdlRenderer::drawRect(Size size, const AffineTransform& world, Color4 color) {
    if (color.a == 0) return;
    SDL_SetRenderDrawBlendMode(m_target, SDL_BLENDMODE_BLEND);
    quad(nullptr, size, world, SDL_Color{color.r, color.g, color.b, color.a}, 0.f, 1.f);
}

void SdlRenderer::drawLabel(const Label& label, const AffineTransform& world) {
    const Size size = label.getContentSize();
    if (label.getOpacity() == 0 || size.width == 0.f || size.height == 0.f || label.getString().empty())
        return;
    const int pixelSize = detail::LabelRaster::pixelSizeFor(label, m_map.scaleX, m_map.scaleY);
    LabelEntry& entry = m_labels[&label];
    if (entry.refresh(label, pixelSize)) {
        if (entry.texture) SDL_DestroyTexture(entry.texture);
        entry.texture = nullptr;
        if (TTF_Font* f = font(label.getFontFile(), pixelSize)) {
            if (SDL_Surface* surface =
                    TTF_RenderUTF8_Blended(f, entry.text.c_str(), SDL_Color{255, 255, 255, 255})) {
                entry.texture = SDL_CreateTextureFromSurface(m_target, surface);
                SDL_FreeSurface(surface);
                ++m_labelRenders;
            }
        }
    }
    entry.lastUsed = m_frame;
    if (!entry.texture) return;
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    const Color3 color = label.getColor();
    quad(entry.texture, size, world, SDL_Color{color.r, color.g, color.b, label.getOpacity()}, 0.f, 1.f);
}

void SdlRenderer::drawParticles(const ParticleConfig& config, const Particle* particles, std::size_t count,
                                const AffineTransform& world, std::uint8_t opacity) {
    if (count == 0 || opacity == 0 || m_clipEmpty) return;
    SDL_Texture* texture = config.texture.empty() ? softDot() : picture(config.texture).texture;
    if (!texture) return;
    SDL_SetTextureBlendMode(texture, config.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    m_vertices.clear();
    m_indices.clear();
    m_vertices.reserve(count * 4);
    m_indices.reserve(count * 6);
    const float fade = opacity / 255.f;
    const bool turned = isTurned(world);
    float uv[8];
    detail::rectUv(0.f, 1.f, uv);
    for (std::size_t i = 0; i < count; ++i) {
        const Particle& p = particles[i];
        const SDL_Color color{toByte(p.color[0]), toByte(p.color[1]), toByte(p.color[2]),
                              toByte(p.color[3] * fade)};
        Vec2 at[4];
        if (color.a == 0 || !detail::particleCorners(p, config.stretch, world, m_map, at)) continue;
        SDL_Vertex corner[4];
        for (int c = 0; c < 4; ++c)
            corner[c] = SDL_Vertex{{at[c].x, at[c].y}, color, {uv[c * 2], uv[c * 2 + 1]}};
        const bool upright = !turned && p.spin == 0.f;
        Reach reach;
        if (isOffScreen(corner, 4, reach) || quadArea(corner) == 0.f) continue;
        if (reach.huge || (upright && reach.costlyCopy)) {
            submit(texture, corner, !upright);
            continue;
        }
        const int base = static_cast<int>(m_vertices.size());
        if (!upright) {
            for (int k : {0, 1, 2, 0, 2, 3}) {
                m_indices.push_back(static_cast<int>(m_vertices.size()));
                m_vertices.push_back(corner[k]);
            }
        } else {
            SDL_Vertex ordered[4];
            toUprightOrder(corner, ordered);
            m_vertices.insert(m_vertices.end(), ordered, ordered + 4);
            for (int k : {0, 1, 2, 0, 2, 3}) m_indices.push_back(base + k);
        }
    }
    if (m_indices.empty()) return;
    SDL_RenderGeometry(m_target, texture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                       m_indices.data(), static_cast<int>(m_indices.size()));
}

void SdlRenderer::pushClip(const Rect& windowRect) {
    detail::PixelBox box = detail::PixelBox::around(windowRect, m_map, true);
    if (!m_clips.empty()) box = box.within(m_clips.back());
    m_clips.push_back(box);
    applyClip();
}

void SdlRenderer::popClip() {
    if (m_clips.empty()) return;
    m_clips.pop_back();
    applyClip();
}

void SdlRenderer::applyClip() {
    if (m_clips.empty()) {
        m_clipEmpty = false;
        SDL_RenderSetClipRect(m_target, nullptr);
        return;
    }
    const detail::PixelBox& box = m_clips.back();
    // SDL takes an empty clip rectangle as "no clipping": such a clip skips drawing instead
    m_clipEmpty = box.empty();
    const SDL_Rect rect{box.x, box.y, box.w, box.h};
    if (!m_clipEmpty) SDL_RenderSetClipRect(m_target, &rect);
}

}  // namespace engine
