/*
 * Turns scene draw calls into textured quads in window pixels, gathers them into batches and keeps
 * the textures they need within a byte budget. Draw methods compute four corners, fetch or make a
 * texture, and pass both to quad(), which culls and appends to the batch that send() hands to GL.
 * Anything that changes GL state for later quads, such as a new texture, blend or clip, has to
 * call send() first, or quads already queued would be drawn with the new state. Drawing belongs
 * between beginFrame() and endFrame(), because the first binds the program and buffers and the
 * second sends the last batch. The frame counter ties the rest together: it dates each use of a
 * picture or label, decides what may be let go and says when uploads are checked.
 */
#include "engine/backends/web/WebGlRenderer.hpp"

#include <GLES2/gl2.h>
#include <emscripten.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "engine/backends/web/PictureForm.hpp"
#include "engine/backends/web/StbFont.hpp"
#include "engine/backends/web/WebAssets.hpp"
#include "engine/nodes/Label.hpp"
#include "engine/nodes/ParticleSystem.hpp"
#include "engine/services/AssetFile.hpp"

namespace engine {

namespace {

using detail::kDotSize;
using detail::toByte;
// quads per draw call at most (16-bit indices)
constexpr std::size_t kMaxQuads = 16000;

// Positions come in as buffer pixels counted from the top left, while GL wants -1 to 1 with y
// upwards, hence the flip in y. On an 800 pixel wide buffer x = 0 becomes -1, 400 becomes 0 and
// 800 becomes 1; y = 0 becomes 1, the top edge.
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

// Sampling an alpha-only texture gives black with the coverage as alpha, so without the mix every
// label would come out black whatever its tint. Colours are not multiplied by alpha here; the
// blend functions in send() do that, and doing it in both places would darken soft edges.
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D picture;
uniform float alphaOnly;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    vec4 texel = texture2D(picture, vUv);
    // a label's texture holds its coverage only: white ink
    texel.rgb = mix(texel.rgb, vec3(1.0), alphaOnly);
    gl_FragColor = texel * vColor;
}
)";

// the driver's log of a shader or program (empty when it says nothing)
template <class GetLength, class GetLog>
std::string infoLog(unsigned object, GetLength getLength, GetLog getLog) {
    // The length stays 0 if GL writes nothing to it. GL counts the closing zero byte in it, so a
    // length of 1 also means an empty log.
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return std::string();
    std::string log(static_cast<std::size_t>(length), '\0');
    getLog(object, length, nullptr, &log[0]);
    // The buffer was sized with room for the closing zero; cutting at the first zero removes it,
    // so the trimming below sees the last real character.
    log.resize(std::strlen(log.c_str()));
    while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) log.pop_back();
    return log;
}

// Gives back the shader name even when compiling failed. The caller can then attach and delete it
// as usual, and the failure shows up a second time as a link fault.
unsigned compile(GLenum kind, const char* source, GpuFaults& faults) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
        faults.report(kind == GL_VERTEX_SHADER ? "vertex shader" : "fragment shader",
                      infoLog(shader, glGetShaderiv, glGetShaderInfoLog));
    return shader;
}

// One NaN or infinite coordinate would make the comparisons in quad() meaningless, so it tests
// each corner with this before using it.
bool isFinite(const Vec2& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// WebGL's own error code for a lost context (not in the GLES 2 header)
constexpr GLenum kContextLostWebgl = 0x9242;

const char* glErrorName(GLenum error) {
    switch (error) {
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        default:
            return "a GL error";
    }
}

}  // namespace

WebGlRenderer::WebGlRenderer(WebAssets& assets) : m_assets(assets) {
    makeProgram();
}

// Runs at construction and again after a lost context. It overwrites the program and buffer names
// without deleting the old ones, so calling it while they are still alive would leak them.
void WebGlRenderer::makeProgram() {
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, m_faults);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, m_faults);
    m_program = glCreateProgram();
    glAttachShader(m_program, vs);
    glAttachShader(m_program, fs);
    glLinkProgram(m_program);
    // makeTexture() compares both sides with this limit before an upload; while it is 0 that check
    // is skipped.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);
    GLint linked = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
    // nothing is drawn without it, but the game goes on (and the page still answers)
    if (linked != GL_TRUE)
        m_faults.report("shader program link", infoLog(m_program, glGetProgramiv, glGetProgramInfoLog));
    // GL keeps an attached shader alive until its program is deleted, so the names can be given up
    // right after the link.
    glDeleteShader(vs);
    glDeleteShader(fs);
    m_attrPosition = glGetAttribLocation(m_program, "position");
    m_attrUv = glGetAttribLocation(m_program, "uv");
    m_attrColor = glGetAttribLocation(m_program, "color");
    m_uniformScreen = glGetUniformLocation(m_program, "screen");
    m_uniformTexture = glGetUniformLocation(m_program, "picture");
    m_uniformAlphaOnly = glGetUniformLocation(m_program, "alphaOnly");
    glGenBuffers(1, &m_buffer);
    glGenBuffers(1, &m_indexBuffer);
    // one index list for every batch: quads of four corners, two triangles each
    std::vector<std::uint16_t> indices;
    indices.reserve(kMaxQuads / 4 * 6);
    // Covers every corner a 16-bit index can reach: 16384 quads, the last with base 65532 and
    // corners up to 65535. That is more than the 16000 quads use() lets into a batch, so send()
    // cannot run past the list. Quad 1 gives 4, 5, 6, 4, 6, 7: two triangles sharing the diagonal
    // from corner 4 to corner 6.
    for (std::size_t q = 0; q < 65536 / 4; ++q) {
        const auto base = static_cast<std::uint16_t>(q * 4);
        for (const int k : {0, 1, 2, 0, 2, 3}) indices.push_back(static_cast<std::uint16_t>(base + k));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
}

// Needs the GL context to be current. Pictures that are flat, evicted or failed have texture id 0
// and leave nothing to delete.
WebGlRenderer::~WebGlRenderer() {
    for (auto& entry : m_pictures) {
        if (entry.second.texture.id) glDeleteTextures(1, &entry.second.texture.id);
    }
    for (auto& entry : m_labels) {
        if (entry.second.texture.id) glDeleteTextures(1, &entry.second.texture.id);
    }
    if (m_white.id) glDeleteTextures(1, &m_white.id);
    if (m_dot.id) glDeleteTextures(1, &m_dot.id);
    glDeleteBuffers(1, &m_buffer);
    glDeleteBuffers(1, &m_indexBuffer);
    glDeleteProgram(m_program);
}

void WebGlRenderer::contextRestored() {
    // the old context's names mean nothing now: nothing is deleted, everything is made anew
    m_pictures.clear();
    // Labels are keyed by address and hold only derived data, so forgetting them costs one new
    // rendering each when they are next drawn.
    m_labels.clear();
    m_white = Texture{};
    m_dot = Texture{};
    m_textureBytes = 0;
    // These are names from the old context. GL may hand out the same numbers again, and a later
    // out-of-memory error would then condemn new textures that merely share them.
    m_unchecked.clear();
    // The list itself and its byte estimates come from the files, so they outlive the context;
    // only the position goes back to the largest picture.
    m_warmNext = 0;
    m_vertices.clear();
    m_batchTexture = 0;
    makeProgram();
}

void WebGlRenderer::beginFrame(Size designSize, int outWidth, int outHeight) {
    // Counting before anything is drawn makes the first frame number 1, which leaves 0 free to
    // mean "never drawn" in lastUsed.
    ++m_frame;
    checkUploads();
    // The vertex shader divides by these sizes, so an empty window is treated as one pixel instead
    // of dividing by zero.
    m_outWidth = std::max(1, outWidth);
    m_outHeight = std::max(1, outHeight);
    m_map = detail::PixelMap::fit(designSize, m_outWidth, m_outHeight);
    m_clips.clear();
    m_clipEmpty = false;
    m_drawCalls = 0;
    // Starting from zero here keeps work done between frames, such as a warm-up after endFrame(),
    // out of the next frame's figures.
    m_decodeMs = m_uploadMs = 0.0;
    m_loaded = 0;
    m_pending = 0;
    m_vertices.clear();
    m_batchTexture = 0;

    glViewport(0, 0, m_outWidth, m_outHeight);
    // glClear obeys the scissor box, so a clip still enabled from before would leave part of the
    // old picture uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(m_program);
    glUniform2f(m_uniformScreen, static_cast<float>(m_outWidth), static_cast<float>(m_outHeight));
    glUniform1i(m_uniformTexture, 0);
    glUniform1f(m_uniformAlphaOnly, 0.f);
    // Mirrors the uniform set just above. use() compares with this copy to skip needless uniform
    // calls, so the two have to change together.
    m_batchAlphaOnly = false;
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glEnableVertexAttribArray(static_cast<GLuint>(m_attrPosition));
    glEnableVertexAttribArray(static_cast<GLuint>(m_attrUv));
    glEnableVertexAttribArray(static_cast<GLuint>(m_attrColor));
    glEnable(GL_BLEND);
}

void WebGlRenderer::endFrame() {
    // Must come before stale labels are dropped and before the scissor goes off: the waiting quads
    // still refer to their textures and to the clip they were drawn under.
    send();
    glDisable(GL_SCISSOR_TEST);
    m_clips.clear();
    m_lastDrawCalls = m_drawCalls;
    m_lastDecodeMs = m_decodeMs;
    m_lastUploadMs = m_uploadMs;
    m_lastLoaded = m_loaded;
    m_lastPending = m_pending;
    detail::dropStaleLabels(m_labels, m_frame, [this](LabelEntry& entry) { dropTexture(entry.texture); });
}

// Walks the whole list on each call, loading while time lasts and after that only counting. A
// picture is a candidate while it is pending or evicted and has room, so the result leaves out
// pictures that the budget cannot take at the moment.
std::size_t WebGlRenderer::warmPictures(double frameStartMs, double budgetMs) {
    if (!m_warmListed) {
        // the largest first: they are the ones a frame has no time to decode on demand (a
        // full-screen picture takes longer than a frame on a slow phone); small ones are cheap
        m_warmList = m_assets.pictureFiles();
        std::vector<std::pair<std::size_t, std::string>> bySize;
        for (const std::string& file : m_warmList) bySize.emplace_back(expectedBytes(file), file);
        std::sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first > b.first : a.second < b.second;
        });
        // Names and sizes are written back in the same order, because the loop below reads both
        // lists with one index. Equal sizes are ordered by name, which keeps the order the same
        // from run to run.
        m_warmBytes.resize(bySize.size());
        for (std::size_t i = 0; i < bySize.size(); ++i) {
            m_warmList[i] = bySize[i].second;
            m_warmBytes[i] = bySize[i].first;
        }
        m_warmListed = true;
    }
    bool first = true;
    bool stopped = false;
    std::size_t left = 0;
    for (std::size_t k = 0; k < m_warmList.size(); ++k) {
        // from where the last frame's warm-up stopped
        const std::size_t index = (m_warmNext + k) % m_warmList.size();
        const std::string& file = m_warmList[index];
        auto found = m_pictures.find(file);
        const PictureState state = found == m_pictures.end() ? PictureState::Pending : found->second.state;
        if (state != PictureState::Pending && state != PictureState::Evicted) continue;
        // a picture never on the GPU yet may take the room of pictures not on show; one let go
        // comes back into free room only, so the warm-up never undoes its own work
        const std::size_t bytes =
            found == m_pictures.end() ? m_warmBytes[index] : found->second.texture.bytes;
        // The dry run only asks whether room could be made. The real eviction waits until
        // loadPicture() has decoded the file and knows its true size, so nothing is let go for a
        // picture that this call has no time to load.
        if (state == PictureState::Evicted ? m_textureBytes + bytes > m_budget : !makeRoom(bytes, true, true))
            continue;
        ++left;
        if (stopped) continue;
        const Size size = m_assets.pictureSize(file);
        // At the starting rate of 0.000015 ms a pixel, a 1024x768 picture is expected to take
        // about 11.8 ms plus the fixed 0.05.
        const double expected = 0.05 + static_cast<double>(size.width) * size.height * m_msPerPixel;
        const double now = emscripten_get_now();
        const bool fits = now + expected <= frameStartMs + budgetMs;
        // a picture longer than any budget still has to be made some time: in a quiet frame
        const bool quietFrame = first && now - frameStartMs < budgetMs * 0.15;
        // With a budget of 8 ms that 11.8 ms picture can never fit. It is started only as the
        // first load of a call that begins within 1.2 ms of the frame's start; otherwise loading
        // stops here and the remaining pictures are just counted.
        if (!fits && !(quietFrame && expected > budgetMs)) {
            stopped = true;
            continue;
        }
        // made ahead of need: only its draws so far count as use
        const unsigned long long lastUsed = found == m_pictures.end() ? 0 : found->second.texture.lastUsed;
        // For a picture not seen before this creates the entry, which is why lastUsed was read
        // beforehand through the iterator.
        Picture& entry = m_pictures[file];
        loadPicture(file, entry, true);
        entry.texture.lastUsed = lastUsed;
        const double took = emscripten_get_now() - now;
        // Small pictures are left out, 128x128 being the smallest square that counts: their fixed
        // costs would spread over few pixels and inflate the rate. A failed first load has no size
        // and is left out too. The rate only rises, so one slow load makes later estimates more
        // cautious.
        if (entry.texture.width * entry.texture.height >= 16384)
            m_msPerPixel = std::max(m_msPerPixel,
                                    took / (static_cast<double>(entry.texture.width) * entry.texture.height));
        // May equal the list's size; the modulo at the top of the loop wraps it to the start.
        m_warmNext = index + 1;
        --left;
        first = false;
    }
    return left;
}

// Marks the list as out of date; the next warmPictures() call reads the file names and headers
// again and starts from the largest.
void WebGlRenderer::picturesArrived() {
    m_warmListed = false;
    m_warmNext = 0;
}

// Reads just the image header, without decoding. A 1024x768 picture counts as 1,572,864 bytes with
// three channels and 3,145,728 otherwise; the form chosen after decoding may need a different
// amount, so loadPicture() asks for room again with the real figure. An unreadable file gives 0
// and sorts to the end of the list.
std::size_t WebGlRenderer::expectedBytes(const std::string& file) {
    // an opaque picture is stored without alpha (a PNG of three channels): 16 bits a pixel here
    int w = 0, h = 0, channels = 0;
    const std::string full = m_assets.path(file);
    if (!isReadableAssetFile(full) || !stbi_info(full.c_str(), &w, &h, &channels)) return 0;
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * (channels == 3 ? 2 : 4);
}

// Returns true when the bytes fit, evicting if it has to, or with dryRun when they could be made
// to fit. A false result leaves the cache untouched.
bool WebGlRenderer::makeRoom(std::size_t bytes, bool forWarmUp, bool dryRun) {
    if (m_textureBytes + bytes <= m_budget) return true;
    // the pictures that may go: not drawn for kOnShowFrames; those warmed but never drawn only
    // for a picture wanted now. The least recently drawn go first, then the never drawn, largest
    // first; nothing goes unless enough can.
    std::vector<std::pair<const std::string*, Picture*>> victims;
    std::size_t freeable = 0;
    for (auto& entry : m_pictures) {
        Picture& p = entry.second;
        // Pictures in the other states hold no texture, so evicting them would free nothing.
        if (p.state != PictureState::Resident) continue;
        const bool drawn = p.texture.lastUsed != 0;
        // In frame 200 a picture last drawn in frame 110 stays and one last drawn in frame 109 may
        // go. This also protects the batch being built, since its pictures carry the current frame
        // number.
        if (drawn && m_frame - p.texture.lastUsed <= kOnShowFrames) continue;
        if (!drawn && forWarmUp) continue;
        victims.emplace_back(&entry.first, &p);
        freeable += p.texture.bytes;
    }
    // With a budget of 38.5 MB, 38 MB held and 3 MB wanted, freeing 2 MB would still leave 39 MB,
    // so nothing is dropped at all.
    if (m_textureBytes + bytes > m_budget + freeable) return false;
    if (dryRun) return true;
    std::sort(victims.begin(), victims.end(), [](const auto& a, const auto& b) {
        const Texture& ta = a.second->texture;
        const Texture& tb = b.second->texture;
        const bool drawnA = ta.lastUsed != 0, drawnB = tb.lastUsed != 0;
        if (drawnA != drawnB) return drawnA;
        if (drawnA && ta.lastUsed != tb.lastUsed) return ta.lastUsed < tb.lastUsed;
        if (!drawnA && ta.bytes != tb.bytes) return ta.bytes > tb.bytes;
        return *a.first < *b.first;
    });
    // Stops as soon as the new picture fits, so later victims keep their textures. The pointers
    // stay valid because the loop adds nothing to the map and removes nothing from it.
    for (const auto& victim : victims) {
        if (m_textureBytes + bytes <= m_budget) break;
        dropTexture(victim.second->texture);
        victim.second->state = PictureState::Evicted;
        ++m_evicted;
        m_recentlyEvicted.push_back(*victim.first);
        if (m_recentlyEvicted.size() > kEvictedKept) m_recentlyEvicted.erase(m_recentlyEvicted.begin());
    }
    return true;
}

// Leaves width, height and bytes as they were: the warm-up reads the bytes of an evicted picture
// to see whether it fits again. Clearing the id makes a second call harmless, and the subtraction
// is capped so the unsigned total cannot wrap below zero.
void WebGlRenderer::dropTexture(Texture& texture) {
    if (!texture.id) return;
    glDeleteTextures(1, &texture.id);
    texture.id = 0;
    m_textureBytes -= std::min(m_textureBytes, texture.bytes);
}

void WebGlRenderer::countBytes(std::size_t added) {
    m_textureBytes += added;
    m_textureBytesPeak = std::max(m_textureBytesPeak, m_textureBytes);
}

// Returns the new texture's name, or 0 when the upload is refused, and sets `bytes` to what the
// texture counts for. It leaves the new texture bound, even in the middle of a batch; send() copes
// by binding the batch's own texture again.
unsigned WebGlRenderer::makeTexture(const void* texels, Texels kind, int width, int height,
                                    std::size_t& bytes) {
    const double started = emscripten_get_now();
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // GLES 2 and WebGL 1 sample a texture whose sides are not powers of two only without mipmaps
    // and with clamped edges; with the default settings such a picture would come out black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (!texels || width <= 0 || height <= 0 ||
        (m_maxTextureSize > 0 && std::max(width, height) > m_maxTextureSize)) {
        // refused before it reaches the GPU: no texture to draw and no bytes to count
        glDeleteTextures(1, &id);
        bytes = 0;
        m_faults.report("texture upload", "a " + std::to_string(width) + "x" + std::to_string(height) +
                                              " texture is past what this GPU takes (" +
                                              std::to_string(m_maxTextureSize) + " a side)");
        m_uploadMs += emscripten_get_now() - started;
        return 0;
    }
    switch (kind) {
        case Texels::Rgba:
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
            bytes = pixels * 4;
            break;
        case Texels::Rgb565:
            // Rows are packed without padding. Three pixels of 565 take 6 bytes, but GL's default
            // alignment of 4 would step 8 bytes a row and skew the picture; alpha rows of odd
            // width need an alignment of 1 for the same reason.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texels);
            bytes = pixels * 2;
            break;
        case Texels::Alpha:
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, texels);
            bytes = pixels;
            break;
    }
    m_uploadMs += emscripten_get_now() - started;
    // asked of the GPU a few frames later (checkUploads): an error asked for at once would make
    // this frame wait for the upload itself, tens of ms for a full-screen picture on a phone
    if (m_unchecked.empty()) m_uncheckedSince = m_frame;
    m_unchecked.push_back(id);
    countBytes(bytes);
    return id;
}

void WebGlRenderer::checkUploads() {
    // Uploads first noted in frame 10 are checked in frame 12. Textures added meanwhile join the
    // same group and are judged with it.
    if (m_unchecked.empty() || m_frame < m_uncheckedSince + kUploadCheckFrames) return;
    GLenum error = GL_NO_ERROR;
    // Each glGetError call takes one recorded error, and several may be waiting. The limit of
    // eight keeps a driver that goes on answering from holding up the frame.
    for (int i = 0; i < 8; ++i) {
        const GLenum next = glGetError();
        if (next == GL_NO_ERROR) break;
        // a lost context is said by its own event, and every texture is made anew after it
        if (next != kContextLostWebgl && error == GL_NO_ERROR) error = next;
    }
    if (error != GL_OUT_OF_MEMORY) {
        // the sizes and formats were checked before each upload: another error is a draw's
        if (error != GL_NO_ERROR) m_faults.report("drawing", glErrorName(error));
        m_unchecked.clear();
        return;
    }
    // which of these uploads found no room is not told: none of them is trusted; their pictures
    // are not tried again (labels are made again when next drawn), and their bytes no longer count
    m_faults.report("texture upload", std::string(glErrorName(error)) + " after " +
                                          std::to_string(m_unchecked.size()) + " texture uploads");
    const std::set<unsigned> suspect(m_unchecked.begin(), m_unchecked.end());
    m_unchecked.clear();
    for (auto& entry : m_pictures) {
        if (entry.second.texture.id && suspect.count(entry.second.texture.id)) {
            dropTexture(entry.second.texture);
            // picture() and the warm-up both pass over this state, so the picture stays undrawn
            // until contextRestored() empties the cache.
            entry.second.state = PictureState::Failed;
        }
    }
    for (auto it = m_labels.begin(); it != m_labels.end();) {
        if (it->second.texture.id && suspect.count(it->second.texture.id)) {
            dropTexture(it->second.texture);
            it = m_labels.erase(it);  // made again when next drawn
        } else {
            ++it;
        }
    }
    for (Texture* fixed : {&m_white, &m_dot}) {
        // With the id back at 0, whiteTexture() and softDot() make them again on their next use.
        if (fixed->id && suspect.count(fixed->id)) dropTexture(*fixed);
    }
}

// Looks a picture up for drawing, loads it if need be and marks it as used in this frame. The
// result is not null, but its texture id may be 0, which callers have to check. The pointer
// survives later insertions, as an unordered_map does not move its elements.
WebGlRenderer::Picture* WebGlRenderer::picture(const std::string& file) {
    Picture& entry = m_pictures[file];
    if (entry.state == PictureState::Pending && m_assets.pending(file)) {
        // its package is on its way: nothing is made, the next frame looks again
        ++m_pending;
        entry.texture.lastUsed = m_frame;
        return &entry;
    }
    // wanted now: drawn even when nothing can make room for it (a failed load is remembered
    // too, and not retried every frame)
    if (entry.state == PictureState::Pending || entry.state == PictureState::Evicted)
        loadPicture(file, entry, false);
    entry.texture.lastUsed = m_frame;
    return &entry;
}

// Decodes the file, picks its form and moves the entry to its next state. The warm-up and drawing
// differ in one case: when no room can be made, the warm-up puts the picture back to pending,
// while a picture wanted now is uploaded over the budget.
void WebGlRenderer::loadPicture(const std::string& file, Picture& entry, bool forWarmUp) {
    // Set first so that each early return below leaves the picture marked as failed.
    entry.state = PictureState::Failed;
    const std::string full = file.empty() ? std::string() : m_assets.path(file);
    if (file.empty() || !isReadableAssetFile(full)) return;
    int w = 0, h = 0, channels = 0;
    const double started = emscripten_get_now();
    // The 4 asks for RGBA whatever the file holds, so later steps can count on four bytes a pixel;
    // `channels` still reports the file's own number.
    stbi_uc* pixels = stbi_load(full.c_str(), &w, &h, &channels, 4);
    const PictureForm form = pixels ? choosePictureForm(pixels, w, h) : PictureForm{};
    std::vector<std::uint16_t> packed;
    if (pixels && form.kind == PictureForm::Kind::Opaque565) packed = packRgb565(pixels, w, h);
    m_decodeMs += emscripten_get_now() - started;
    ++m_loaded;
    if (!pixels) return;
    entry.texture.width = w;
    entry.texture.height = h;
    entry.texture.bytes = form.bytes(w, h);
    if (form.kind == PictureForm::Kind::Flat) {
        entry.state = PictureState::Flat;
        entry.color = form.color;
    } else if (!makeRoom(entry.texture.bytes, forWarmUp, false) && forWarmUp) {
        // its size is known now: it waits for room
        entry.state = PictureState::Pending;
    } else {
        entry.texture.id = form.kind == PictureForm::Kind::Opaque565
                               ? makeTexture(packed.data(), Texels::Rgb565, w, h, entry.texture.bytes)
                               : makeTexture(pixels, Texels::Rgba, w, h, entry.texture.bytes);
        // a failed upload is remembered as a failed load: not tried again every frame
        entry.state = entry.texture.id ? PictureState::Resident : PictureState::Failed;
    }
    // glTexImage2D has copied the pixels by now, so they can go whichever branch was taken.
    stbi_image_free(pixels);
}

// Sampling this gives 1 in each channel at any position, so the tint alone decides the colour.
// Flat pictures, rectangles and one-colour particles share it and can therefore share a draw call.
unsigned WebGlRenderer::whiteTexture() {
    if (m_white.id) return m_white.id;
    const std::uint8_t white[4] = {255, 255, 255, 255};
    m_white.id = makeTexture(white, Texels::Rgba, 1, 1, m_white.bytes);
    return m_white.id;
}

unsigned WebGlRenderer::softDot() {
    if (m_dot.id) return m_dot.id;
    const std::vector<std::uint8_t> pixels = detail::softDotPixels();
    m_dot.id = makeTexture(pixels.data(), Texels::Rgba, kDotSize, kDotSize, m_dot.bytes);
    return m_dot.id;
}

// Gets the batch ready for one more quad with this texture and blend, sending the current batch
// when they differ or when it holds 16000 quads. An empty batch also passes through, so the state
// is recorded even when it looks unchanged.
void WebGlRenderer::use(unsigned texture, Blend blend, bool alphaOnly) {
    if (!m_vertices.empty() && texture == m_batchTexture && blend == m_batchBlend &&
        m_vertices.size() / 4 < kMaxQuads)
        return;
    send();
    m_batchTexture = texture;
    m_batchBlend = blend;
    // Comes after send(), because the uniform applies to the whole draw call and the quads already
    // queued need the old value.
    if (alphaOnly != m_batchAlphaOnly) {
        m_batchAlphaOnly = alphaOnly;
        glUniform1f(m_uniformAlphaOnly, alphaOnly ? 1.f : 0.f);
    }
}

void WebGlRenderer::send() {
    if (m_vertices.empty()) return;
    // Uploads made since the batch began may have bound other textures, so the binding is set here
    // and not when the batch starts.
    glBindTexture(GL_TEXTURE_2D, m_batchTexture);
    if (m_batchBlend == Blend::Additive) {
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        // Separate factors for alpha keep an opaque buffer opaque: alpha 0.5 over 1 gives 0.5 + 1
        // x 0.5 = 1. With source alpha as the factor for both it would fall to 0.75, and the page
        // could show through a canvas that has an alpha channel.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vertex)),
                 m_vertices.data(), GL_STREAM_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    // The last argument is an offset into the buffer bound to GL_ARRAY_BUFFER, not a real address,
    // so this relies on the binding made in beginFrame().
    glVertexAttribPointer(static_cast<GLuint>(m_attrPosition), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(static_cast<GLuint>(m_attrUv), 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    // GL_TRUE scales the bytes to 0-1 for the shader: 255 arrives as 1.0.
    glVertexAttribPointer(static_cast<GLuint>(m_attrColor), 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(m_vertices.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++m_drawCalls;
    m_vertices.clear();
}

// The single way into the batch. Corners are buffer pixels, and corner i goes with uv[2i] and
// uv[2i + 1]. A texture of 0 is skipped, so a picture or label that could not be made draws
// nothing.
void WebGlRenderer::quad(unsigned texture, Blend blend, const Vec2 corners[4], const float uv[8],
                         const std::uint8_t color[4], bool alphaOnly) {
    if (m_clipEmpty || !texture) return;
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    // Starts at 0 although the bounds already hold corner 0, since that corner has to pass the
    // finite test too.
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
    use(texture, blend, alphaOnly);
    for (int i = 0; i < 4; ++i) {
        m_vertices.push_back(Vertex{corners[i].x, corners[i].y, uv[i * 2], uv[i * 2 + 1], color[0], color[1],
                                    color[2], color[3]});
    }
}

void WebGlRenderer::drawPicture(const std::string& file, Size size, const AffineTransform& world,
                                Color3 color, std::uint8_t opacity, bool flipX) {
    if (opacity == 0 || size.width == 0.f || size.height == 0.f) return;
    Vec2 corners[4];
    detail::rectCorners(size, world, m_map, corners);
    // Checked before picture() so that a far-off node neither triggers a decode nor marks the
    // picture as used; a picture seen only there can be evicted.
    if (farOff(corners)) return;
    const Picture* found = picture(file);
    if (found->state == PictureState::Flat) {
        // one colour: the same pixels as its texture would give, from the white one
        const Color4 c = found->color;
        const auto times = [](std::uint8_t a, std::uint8_t b) {
            // Adding 127 rounds to the nearest value: 200 x 200 gives 40127 / 255 = 157, where
            // plain division would cut 156.86 down to 156. The product is computed as int, so it
            // does not overflow a byte.
            return static_cast<std::uint8_t>((a * b + 127) / 255);
        };
        float uv[8];
        detail::rectUv(0.f, 1.f, uv);
        const std::uint8_t tint[4] = {times(color.r, c.r), times(color.g, c.g), times(color.b, c.b),
                                      times(opacity, c.a)};
        quad(whiteTexture(), Blend::Alpha, corners, uv, tint);
        return;
    }
    if (!found->texture.id) return;
    float uv[8];
    // Mirroring swaps the left and right texture coordinates and leaves the corners alone. The
    // flat branch above can ignore it, as one colour looks the same both ways.
    detail::rectUv(flipX ? 1.f : 0.f, flipX ? 0.f : 1.f, uv);
    const std::uint8_t tint[4] = {color.r, color.g, color.b, opacity};
    quad(found->texture.id, Blend::Alpha, corners, uv, tint);
}

bool WebGlRenderer::farOff(const Vec2 corners[4]) const {
    // a node parked far away needs no picture; one just off the edge (the next page of a map
    // that slides in) keeps its picture on show
    const float w = static_cast<float>(m_outWidth), h = static_cast<float>(m_outHeight);
    float minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, corners[i].x);
        maxX = std::max(maxX, corners[i].x);
        minY = std::min(minY, corners[i].y);
        maxY = std::max(maxY, corners[i].y);
    }
    // Near means within one window's size on each side: for a width of 800, any part between x =
    // -800 and 1600. Written as a negated test so that a NaN in the first corner, which fails each
    // comparison, counts as far off.
    return !(maxX > -w && minX < 2.f * w && maxY > -h && minY < 2.f * h);
}

void WebGlRenderer::drawRect(Size size, const AffineTransform& world, Color4 color) {
    if (color.a == 0 || size.width == 0.f || size.height == 0.f) return;
    Vec2 corners[4];
    detail::rectCorners(size, world, m_map, corners);
    float uv[8];
    detail::rectUv(0.f, 1.f, uv);
    const std::uint8_t tint[4] = {color.r, color.g, color.b, color.a};
    quad(whiteTexture(), Blend::Alpha, corners, uv, tint);
}

void WebGlRenderer::drawLabel(const Label& label, const AffineTransform& world) {
    const Size size = label.getContentSize();
    if (label.getOpacity() == 0 || size.width == 0.f || size.height == 0.f || label.getString().empty())
        return;
    Vec2 corners[4];
    detail::rectCorners(size, world, m_map, corners);
    // a label parked far away gets no texture
    if (farOff(corners)) return;
    const int pixelSize = detail::LabelRaster::pixelSizeFor(label, m_map.scaleX, m_map.scaleY);
    // The label's address is the key. The entry is created even if no texture comes of it.
    LabelEntry& entry = m_labels[&label];
    // The texture is rebuilt only when refresh() says so; a label whose font or rendering failed
    // is therefore not tried again in each frame.
    if (entry.refresh(label, pixelSize)) {
        dropTexture(entry.texture);
        entry.texture = Texture{};
        if (const StbFont* font = m_assets.font(entry.font)) {
            std::vector<std::uint8_t> coverage;
            int w = 0, h = 0;
            if (font->render(entry.text, pixelSize, coverage, w, h)) {
                // Labels do not ask makeRoom() first. Their bytes still count, so they can push
                // the total over the budget, and the next picture that needs room has to make up
                // for it.
                entry.texture.id = makeTexture(coverage.data(), Texels::Alpha, w, h, entry.texture.bytes);
                entry.texture.width = w;
                entry.texture.height = h;
            }
        }
    }
    entry.lastUsed = m_frame;
    if (!entry.texture.id) return;
    const Color3 color = label.getColor();
    float uv[8];
    detail::rectUv(0.f, 1.f, uv);
    const std::uint8_t tint[4] = {color.r, color.g, color.b, label.getOpacity()};
    // The only caller that asks for alphaOnly, so a given texture is drawn with one setting
    // throughout and use() need not compare it when the texture matches.
    quad(entry.texture.id, Blend::Alpha, corners, uv, tint, true);
}

// The texture and blend are settled once for the whole system, so its particles fall into one draw
// call as long as they fit in a batch.
void WebGlRenderer::drawParticles(const ParticleConfig& config, const Particle* particles, std::size_t count,
                                  const AffineTransform& world, std::uint8_t opacity) {
    if (count == 0 || opacity == 0 || m_clipEmpty) return;
    unsigned texture = 0;
    // a one-colour particle picture is a square of that colour: the white texture, tinted
    Color4 flat(255, 255, 255, 255);
    if (config.texture.empty()) {
        texture = softDot();
    } else {
        const Picture* found = picture(config.texture);
        if (found->state == PictureState::Flat) flat = found->color;
        texture = found->state == PictureState::Flat ? whiteTexture() : found->texture.id;
    }
    // A particle picture that is still pending or has failed ends up here, and the system draws
    // nothing.
    if (!texture) return;
    const Blend blend = config.additive ? Blend::Additive : Blend::Alpha;
    const float fade = opacity / 255.f;
    float uv[8];
    detail::rectUv(0.f, 1.f, uv);
    for (std::size_t i = 0; i < count; ++i) {
        const Particle& p = particles[i];
        // For a textured or soft-dot particle `flat` is white, so its factors are 1 and change
        // nothing. Opacity scales the alpha alone: 128 gives a fade of about 0.5.
        const std::uint8_t color[4] = {
            toByte(p.color[0] * flat.r / 255.f), toByte(p.color[1] * flat.g / 255.f),
            toByte(p.color[2] * flat.b / 255.f), toByte(p.color[3] * fade * flat.a / 255.f)};
        Vec2 corners[4];
        if (color[3] == 0 || !detail::particleCorners(p, config.stretch, world, m_map, corners)) continue;
        quad(texture, blend, corners, uv, color);
    }
}

void WebGlRenderer::pushClip(const Rect& windowRect) {
    // GL's scissor counts rows from the bottom, as design points do
    detail::PixelBox clip = detail::PixelBox::around(windowRect, m_map, false);
    // Each stored box is already cut to the ones below it, so the top alone is enough. An outer
    // clip from x = 0 to 400 and an inner one from 300 to 500 leave 300 to 400.
    if (!m_clips.empty()) clip = clip.within(m_clips.back());
    // Quads already queued belong to the previous clip and have to be drawn before the scissor
    // changes; popClip() sends for the same reason.
    send();
    m_clips.push_back(clip);
    applyClip();
}

void WebGlRenderer::popClip() {
    // A pop without a matching push is ignored.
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
    const detail::PixelBox& c = m_clips.back();
    m_clipEmpty = c.empty();
    // The scissor keeps its old box here, which does no harm because quad() drops everything while
    // m_clipEmpty is set.
    if (m_clipEmpty) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(c.x, c.y, c.w, c.h);
}

}  // namespace engine
