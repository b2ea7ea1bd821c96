#include "engine/backends/web/WebGlRenderer.hpp"

#include <GLES2/gl2.h>
#include <emscripten.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>

#include "engine/backends/web/StbFont.hpp"
#include "engine/backends/web/WebAssets.hpp"
#include "engine/nodes/Label.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/services/AssetFile.hpp"

namespace engine {

namespace {

constexpr unsigned long long kLabelKeepFrames = 3;
constexpr int kDotSize = 32;
constexpr float kPi = 3.14159265358979f;
// quads per draw call at most (16-bit indices)
constexpr std::size_t kMaxQuads = 16000;

const char* kVertexShader = R"(
attribute vec2 position;
attribute vec2 uv;
attribute vec4 color;
uniform vec2 screen;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    vUv = uv;
    vColor = color;
    gl_Position = vec4(position.x / screen.x * 2.0 - 1.0, 1.0 - position.y / screen.y * 2.0, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D picture;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(picture, vUv) * vColor;
}
)";

unsigned compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

std::uint8_t toByte(float unit) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(unit, 0.f, 1.f) * 255.f));
}

bool isFinite(const Vec2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

}  // namespace

WebGlRenderer::WebGlRenderer(WebAssets& assets) : m_assets(assets) {
    makeProgram();
}

void WebGlRenderer::makeProgram() {
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    m_program = glCreateProgram();
    glAttachShader(m_program, vs);
    glAttachShader(m_program, fs);
    glLinkProgram(m_program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    m_attrPosition = glGetAttribLocation(m_program, "position");
    m_attrUv = glGetAttribLocation(m_program, "uv");
    m_attrColor = glGetAttribLocation(m_program, "color");
    m_uniformScreen = glGetUniformLocation(m_program, "screen");
    m_uniformTexture = glGetUniformLocation(m_program, "picture");
    glGenBuffers(1, &m_buffer);
    glGenBuffers(1, &m_indexBuffer);
    // one index list for every batch: quads of four corners, two triangles each
    std::vector<std::uint16_t> indices;
    indices.reserve(kMaxQuads / 4 * 6);
    for (std::size_t q = 0; q < 65536 / 4; ++q) {
        const auto base = static_cast<std::uint16_t>(q * 4);
        for (const int k : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(base + k));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
}

WebGlRenderer::~WebGlRenderer() {
    for (auto& entry : m_pictures) {
        if (entry.second.id) glDeleteTextures(1, &entry.second.id);
    }
    for (auto& entry : m_labels) {
        if (entry.second.texture.id) glDeleteTextures(1, &entry.second.texture.id);
    }
    if (m_white) glDeleteTextures(1, &m_white);
    if (m_dot) glDeleteTextures(1, &m_dot);
    glDeleteBuffers(1, &m_buffer);
    glDeleteBuffers(1, &m_indexBuffer);
    glDeleteProgram(m_program);
}

void WebGlRenderer::contextRestored() {
    // the old context's names mean nothing now: nothing is deleted, everything is made anew
    m_pictures.clear();
    m_labels.clear();
    m_white = 0;
    m_dot = 0;
    m_textureBytes = 0;
    m_warmNext = 0;
    m_vertices.clear();
    m_batchTexture = 0;
    makeProgram();
}

void WebGlRenderer::beginFrame(Size designSize, int outWidth, int outHeight) {
    ++m_frame;
    m_outWidth = std::max(1, outWidth);
    m_outHeight = std::max(1, outHeight);
    const float designWidth = designSize.width > 0.f ? designSize.width : 1.f;
    m_designHeight = designSize.height > 0.f ? designSize.height : 1.f;
    m_scaleX = static_cast<float>(m_outWidth) / designWidth;
    m_scaleY = static_cast<float>(m_outHeight) / m_designHeight;
    m_clips.clear();
    m_clipEmpty = false;
    m_drawCalls = 0;
    m_decodeMs = m_uploadMs = 0.0;
    m_loaded = 0;
    m_pending = 0;
    m_vertices.clear();
    m_batchTexture = 0;

    glViewport(0, 0, m_outWidth, m_outHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(m_program);
    glUniform2f(m_uniformScreen, static_cast<float>(m_outWidth), static_cast<float>(m_outHeight));
    glUniform1i(m_uniformTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glEnableVertexAttribArray(static_cast<GLuint>(m_attrPosition));
    glEnableVertexAttribArray(static_cast<GLuint>(m_attrUv));
    glEnableVertexAttribArray(static_cast<GLuint>(m_attrColor));
    glEnable(GL_BLEND);
}

void WebGlRenderer::endFrame() {
    send();
    glDisable(GL_SCISSOR_TEST);
    m_clips.clear();
    m_lastDrawCalls = m_drawCalls;
    m_lastDecodeMs = m_decodeMs;
    m_lastUploadMs = m_uploadMs;
    m_lastLoaded = m_loaded;
    m_lastPending = m_pending;
    for (auto it = m_labels.begin(); it != m_labels.end();) {
        if (m_frame - it->second.texture.lastUsed > kLabelKeepFrames) {
            dropTexture(it->second.texture.id, it->second.texture.width, it->second.texture.height);
            it = m_labels.erase(it);
        } else {
            ++it;
        }
    }
}

std::size_t WebGlRenderer::warmPictures(double frameStartMs, double budgetMs) {
    if (!m_warmListed) {
        m_warmList = m_assets.pictureFiles();
        m_warmListed = true;
    }
    bool first = true;
    while (m_warmNext < m_warmList.size()) {
        const std::string& file = m_warmList[m_warmNext];
        if (m_pictures.count(file)) {
            ++m_warmNext;
            continue;
        }
        const Size size = m_assets.pictureSize(file);
        const double expected = 0.05 + static_cast<double>(size.width) * size.height * m_msPerPixel;
        const double now = emscripten_get_now();
        const bool fits = now + expected <= frameStartMs + budgetMs;
        // a picture longer than any budget still has to be made some time: in a quiet frame
        const bool quietFrame = first && now - frameStartMs < budgetMs * 0.15;
        if (!fits && !(quietFrame && expected > budgetMs)) break;
        Texture loaded = loadPicture(file);
        const double took = emscripten_get_now() - now;
        if (loaded.width * loaded.height >= 16384)
            m_msPerPixel = std::max(m_msPerPixel, took / (static_cast<double>(loaded.width) * loaded.height));
        // made ahead of need: not drawn yet
        loaded.lastUsed = 0;
        m_pictures.emplace(file, loaded);
        ++m_warmNext;
        first = false;
    }
    return m_warmList.size() - m_warmNext;
}

void WebGlRenderer::picturesArrived() {
    m_warmListed = false;
    m_warmNext = 0;
}

void WebGlRenderer::dropTexture(unsigned& id, int width, int height) {
    if (!id) return;
    glDeleteTextures(1, &id);
    id = 0;
    m_textureBytes -= static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

unsigned WebGlRenderer::makeTexture(const std::uint8_t* rgba, int width, int height) {
    const double started = emscripten_get_now();
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    m_textureBytes += static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    m_uploadMs += emscripten_get_now() - started;
    return id;
}

unsigned WebGlRenderer::picture(const std::string& file) {
    auto found = m_pictures.find(file);
    if (found != m_pictures.end()) {
        found->second.lastUsed = m_frame;
        return found->second.id;
    }
    if (m_assets.pending(file)) {
        // its package is on its way: nothing is cached, the next frame looks again
        ++m_pending;
        return 0;
    }
    Texture loaded = loadPicture(file);
    loaded.lastUsed = m_frame;
    // a failed load is remembered too: it is not retried every frame
    m_pictures.emplace(file, loaded);
    return loaded.id;
}

WebGlRenderer::Texture WebGlRenderer::loadPicture(const std::string& file) {
    Texture loaded;
    const std::string full = file.empty() ? std::string() : m_assets.path(file);
    if (!file.empty() && isReadableAssetFile(full)) {
        int w = 0, h = 0, channels = 0;
        const double started = emscripten_get_now();
        stbi_uc* pixels = stbi_load(full.c_str(), &w, &h, &channels, 4);
        m_decodeMs += emscripten_get_now() - started;
        ++m_loaded;
        if (pixels) {
            loaded.id = makeTexture(pixels, w, h);
            loaded.width = w;
            loaded.height = h;
            stbi_image_free(pixels);
        }
    }
    return loaded;
}

unsigned WebGlRenderer::whiteTexture() {
    if (m_white) return m_white;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    m_white = makeTexture(white, 1, 1);
    return m_white;
}

unsigned WebGlRenderer::softDot() {
    if (m_dot) return m_dot;
    std::vector<std::uint8_t> pixels(kDotSize * kDotSize * 4);
    const float radius = kDotSize * 0.5f;
    for (int y = 0; y < kDotSize; ++y) {
        for (int x = 0; x < kDotSize; ++x) {
            const float dx = (x + 0.5f - radius) / radius;
            const float dy = (y + 0.5f - radius) / radius;
            const float fall = std::max(0.f, 1.f - std::sqrt(dx * dx + dy * dy));
            std::uint8_t* p = &pixels[(y * kDotSize + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = toByte(fall * fall * (3.f - 2.f * fall));
        }
    }
    m_dot = makeTexture(pixels.data(), kDotSize, kDotSize);
    return m_dot;
}

void WebGlRenderer::use(unsigned texture, Blend blend) {
    if (!m_vertices.empty() && texture == m_batchTexture && blend == m_batchBlend &&
        m_vertices.size() / 4 < kMaxQuads)
        return;
    send();
    m_batchTexture = texture;
    m_batchBlend = blend;
}

void WebGlRenderer::send() {
    if (m_vertices.empty()) return;
    glBindTexture(GL_TEXTURE_2D, m_batchTexture);
    if (m_batchBlend == Blend::Additive) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)),
                 m_vertices.data(), GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glVertexAttribPointer(static_cast<GLuint>(m_attrPosition), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(static_cast<GLuint>(m_attrUv), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(static_cast<GLuint>(m_attrColor), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_vertices.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++m_drawCalls;
    m_vertices.clear();
}

void WebGlRenderer::quad(unsigned texture, Blend blend, const Vec2 corners[4], const float uv[8],
                         const std::uint8_t color[4]) {
    if (m_clipEmpty || !texture) return;
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (int i = 0; i < 4; ++i) {
        if (!isFinite(corners[i])) return;
        minX = std::min(minX, corners[i].x);
        maxX = std::max(maxX, corners[i].x);
        minY = std::min(minY, corners[i].y);
        maxY = std::max(maxY, corners[i].y);
    }
    // parked nodes far outside the window never reach the GPU
    if (maxX <= 0.f || maxY <= 0.f || minX >= static_cast<float>(m_outWidth) ||
        minY >= static_cast<float>(m_outHeight))
        return;
    use(texture, blend);
    for (int i = 0; i < 4; ++i) {
        m_vertices.push_back(Vertex{corners[i].x, corners[i].y, uv[i * 2], uv[i * 2 + 1], color[0], color[1],
                                    color[2], color[3]});
    }
}

void WebGlRenderer::drawPicture(const std::string& file, Size size, const AffineTransform& world,
                                Color3 color, std::uint8_t opacity, bool flipX) {
    if (opacity == 0 || size.width == 0.f || size.height == 0.f) return;
    const unsigned texture = picture(file);
    if (!texture) return;
    const Vec2 local[4] = {{0.f, 0.f}, {size.width, 0.f}, {size.width, size.height}, {0.f, size.height}};
    Vec2 corners[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = world.apply(local[i]);
        corners[i] = {p.x * m_scaleX, (m_designHeight - p.y) * m_scaleY};
    }
    const float u0 = flipX ? 1.f : 0.f;
    const float u1 = flipX ? 0.f : 1.f;
    // picture rows run top-down while y grows upwards: v = 1 at the bottom edge
    const float uv[8] = {u0, 1.f, u1, 1.f, u1, 0.f, u0, 0.f};
    const std::uint8_t tint[4] = {color.r, color.g, color.b, opacity};
    quad(texture, Blend::Alpha, corners, uv, tint);
}

void WebGlRenderer::drawRect(Size size, const AffineTransform& world, Color4 color) {
    if (color.a == 0 || size.width == 0.f || size.height == 0.f) return;
    const Vec2 local[4] = {{0.f, 0.f}, {size.width, 0.f}, {size.width, size.height}, {0.f, size.height}};
    Vec2 corners[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = world.apply(local[i]);
        corners[i] = {p.x * m_scaleX, (m_designHeight - p.y) * m_scaleY};
    }
    const float uv[8] = {0.f, 1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f};
    const std::uint8_t tint[4] = {color.r, color.g, color.b, color.a};
    quad(whiteTexture(), Blend::Alpha, corners, uv, tint);
}

void WebGlRenderer::drawLabel(const Label& label, const AffineTransform& world) {
    const Size size = label.getContentSize();
    if (label.getOpacity() == 0 || size.width == 0.f || size.height == 0.f || label.getString().empty())
        return;
    const int pixelSize = LabelRaster::pixelSizeFor(label, m_scaleX, m_scaleY);
    LabelEntry& entry = m_labels[&label];
    if (entry.refresh(label, pixelSize)) {
        dropTexture(entry.texture.id, entry.texture.width, entry.texture.height);
        entry.texture = Texture{};
        if (const StbFont* font = m_assets.font(entry.font)) {
            std::vector<std::uint8_t> coverage;
            int w = 0, h = 0;
            if (font->render(entry.text, pixelSize, coverage, w, h)) {
                std::vector<std::uint8_t> rgba(coverage.size() * 4, 255);
                for (std::size_t i = 0; i < coverage.size(); ++i) rgba[i * 4 + 3] = coverage[i];
                entry.texture.id = makeTexture(rgba.data(), w, h);
                entry.texture.width = w;
                entry.texture.height = h;
            }
        }
    }
    entry.texture.lastUsed = m_frame;
    if (!entry.texture.id) return;
    const Color3 color = label.getColor();
    const Vec2 local[4] = {{0.f, 0.f}, {size.width, 0.f}, {size.width, size.height}, {0.f, size.height}};
    Vec2 corners[4];
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = world.apply(local[i]);
        corners[i] = {p.x * m_scaleX, (m_designHeight - p.y) * m_scaleY};
    }
    const float uv[8] = {0.f, 1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f};
    const std::uint8_t tint[4] = {color.r, color.g, color.b, label.getOpacity()};
    quad(entry.texture.id, Blend::Alpha, corners, uv, tint);
}

void WebGlRenderer::drawParticles(const ParticleConfig& config, const Particle* particles, std::size_t count,
                                  const AffineTransform& world, std::uint8_t opacity) {
    if (count == 0 || opacity == 0 || m_clipEmpty) return;
    const unsigned texture = config.texture.empty() ? softDot() : picture(config.texture);
    if (!texture) return;
    const Blend blend = config.additive ? Blend::Additive : Blend::Alpha;
    const float fade = opacity / 255.f;
    static const float kUv[8] = {0.f, 1.f, 1.f, 1.f, 1.f, 0.f, 0.f, 0.f};
    static const float kCornerX[4] = {-1.f, 1.f, 1.f, -1.f};
    static const float kCornerY[4] = {-1.f, -1.f, 1.f, 1.f};
    for (std::size_t i = 0; i < count; ++i) {
        const Particle& p = particles[i];
        if (p.size <= 0.f) continue;
        const float half = p.size * 0.5f;
        // spin is clockwise, like node rotation
        const float radians = -p.spin * kPi / 180.f;
        const float cs = std::cos(radians) * half;
        const float sn = std::sin(radians) * half;
        const std::uint8_t color[4] = {toByte(p.color[0]), toByte(p.color[1]), toByte(p.color[2]),
                                       toByte(p.color[3] * fade)};
        if (color[3] == 0) continue;
        Vec2 corners[4];
        for (int c = 0; c < 4; ++c) {
            const float ky = kCornerY[c] * config.stretch;
            const Vec2 local{p.pos.x + kCornerX[c] * cs - ky * sn, p.pos.y + kCornerX[c] * sn + ky * cs};
            const Vec2 w = world.apply(local);
            corners[c] = {w.x * m_scaleX, (m_designHeight - w.y) * m_scaleY};
        }
        quad(texture, blend, corners, kUv, color);
    }
}

void WebGlRenderer::pushClip(const Rect& windowRect) {
    const int x0 = static_cast<int>(std::floor(windowRect.getMinX() * m_scaleX));
    const int x1 = static_cast<int>(std::ceil(windowRect.getMaxX() * m_scaleX));
    // GL's scissor counts rows from the bottom, as design points do
    const int y0 = static_cast<int>(std::floor(windowRect.getMinY() * m_scaleY));
    const int y1 = static_cast<int>(std::ceil(windowRect.getMaxY() * m_scaleY));
    Clip clip{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (!m_clips.empty()) {
        const Clip& outer = m_clips.back();
        const int ix0 = std::max(clip.x, outer.x);
        const int iy0 = std::max(clip.y, outer.y);
        const int ix1 = std::min(clip.x + clip.w, outer.x + outer.w);
        const int iy1 = std::min(clip.y + clip.h, outer.y + outer.h);
        clip = Clip{ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
    }
    send();
    m_clips.push_back(clip);
    applyClip();
}

void WebGlRenderer::popClip() {
    if (m_clips.empty()) return;
    send();
    m_clips.pop_back();
    applyClip();
}

void WebGlRenderer::applyClip() {
    if (m_clips.empty()) {
        m_clipEmpty = false;
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const Clip& c = m_clips.back();
    m_clipEmpty = c.w <= 0 || c.h <= 0;
    if (m_clipEmpty) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(c.x, c.y, c.w, c.h);
}

}  // namespace engine
