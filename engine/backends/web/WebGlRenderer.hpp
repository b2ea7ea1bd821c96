#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/nodes/Renderer.hpp"
#include "engine/runtime/detail/LabelRaster.hpp"

namespace engine {

class WebAssets;

/// Draws the scene graph with WebGL (OpenGL ES 2 as emscripten offers it) into the current
/// context's drawing buffer. Design points map to buffer pixels per axis (exact fit), as on
/// the desktop. Quads go into one vertex buffer and are sent as one draw call per run of the
/// same texture and blend; the blends are the desktop's (alpha: colour by source alpha, alpha
/// added over; additive particles: colour added, alpha kept). Pictures are decoded with
/// stb_image from the packaged files, ahead of need by warmPictures() or on first use, and
/// kept for the renderer's life (the whole packaged set is a few tens of MB of textures);
/// labels are drawn with the same font file through stb_truetype at the output's resolution.
/// Needs a current GL context for its whole life (after a lost context, contextRestored()).
/// Non-copyable.
class WebGlRenderer : public Renderer {
public:
    explicit WebGlRenderer(WebAssets& assets);
    ~WebGlRenderer() override;
    WebGlRenderer(const WebGlRenderer&) = delete;
    WebGlRenderer& operator=(const WebGlRenderer&) = delete;

    /// Starts a frame on a buffer of outWidth x outHeight pixels, clears it to black.
    void beginFrame(Size designSize, int outWidth, int outHeight);
    /// Sends what is left and drops labels no longer drawn.
    void endFrame();

    /// Decodes and uploads packaged pictures that are not in the cache yet, one at a time, as
    /// long as the next is expected to be done by `frameStartMs + budgetMs` (the clock of
    /// emscripten_get_now), so that a new screen finds its pictures ready instead of decoding
    /// them all in its first frame. A picture longer than the whole budget is only started
    /// when the frame had done almost nothing yet. Returns how many pictures are left.
    std::size_t warmPictures(double frameStartMs, double budgetMs);

    /// More packaged files are in the asset folder: the warm-up lists the pictures again.
    void picturesArrived();

    /// The GL context was lost and is back: every GL object of the old one is gone. Makes the
    /// program and buffers again and forgets every texture (pictures, labels, the particles'
    /// dot), so the next frame draws everything anew and the warm-up refills the rest.
    void contextRestored();

    void drawPicture(const std::string& picture, Size size, const AffineTransform& world, Color3 color,
                     std::uint8_t opacity, bool flipX) override;
    void drawRect(Size size, const AffineTransform& world, Color4 color) override;
    void drawLabel(const Label& label, const AffineTransform& world) override;
    void drawParticles(const ParticleConfig& config, const Particle* particles, std::size_t count,
                       const AffineTransform& world, std::uint8_t opacity) override;
    void pushClip(const Rect& windowRect) override;
    void popClip() override;

    /// Draw calls sent in the last frame.
    int drawCalls() const { return m_lastDrawCalls; }
    /// Milliseconds spent in the last frame (beginFrame to endFrame) decoding pictures
    /// (stb_image) and uploading textures (pictures and labels) to the GPU, and how many
    /// pictures were decoded there (the warm-up's are not counted).
    double decodeMs() const { return m_lastDecodeMs; }
    double uploadMs() const { return m_lastUploadMs; }
    int picturesLoaded() const { return m_lastLoaded; }
    /// Pictures the last frame was to draw whose package has not arrived yet (drawn as
    /// nothing; the host holds the game until they are there).
    int picturesPending() const { return m_lastPending; }
    /// Bytes of texture memory held now (4 bytes a pixel: pictures, labels, the fixed ones).
    std::size_t textureBytes() const { return m_textureBytes; }

private:
    enum class Blend { Alpha, Additive };
    struct Vertex {
        float x, y;
        float u, v;
        std::uint8_t r, g, b, a;
    };
    struct Texture {
        unsigned id = 0;
        int width = 0;
        int height = 0;
        unsigned long long lastUsed = 0;
    };
    struct LabelEntry : LabelRaster {
        Texture texture;
    };
    struct Clip {
        int x, y, w, h;  // buffer pixels, origin bottom-left (GL's scissor)
    };

    void makeProgram();
    unsigned picture(const std::string& file);
    Texture loadPicture(const std::string& file);
    unsigned makeTexture(const std::uint8_t* rgba, int width, int height);
    void dropTexture(unsigned& id, int width, int height);
    unsigned whiteTexture();
    unsigned softDot();
    void use(unsigned texture, Blend blend);
    void quad(unsigned texture, Blend blend, const Vec2 corners[4], const float uv[8],
              const std::uint8_t color[4]);
    void send();
    void applyClip();

    WebAssets& m_assets;
    unsigned m_program = 0;
    unsigned m_buffer = 0;
    unsigned m_indexBuffer = 0;
    int m_attrPosition = -1, m_attrUv = -1, m_attrColor = -1;
    int m_uniformScreen = -1, m_uniformTexture = -1;

    float m_scaleX = 1.f, m_scaleY = 1.f, m_designHeight = 768.f;
    int m_outWidth = 0, m_outHeight = 0;
    unsigned long long m_frame = 0;
    int m_drawCalls = 0;
    int m_lastDrawCalls = 0;
    double m_decodeMs = 0.0, m_uploadMs = 0.0;
    double m_lastDecodeMs = 0.0, m_lastUploadMs = 0.0;
    int m_loaded = 0, m_lastLoaded = 0;
    int m_pending = 0, m_lastPending = 0;
    std::size_t m_textureBytes = 0;

    // the warm-up: every packaged picture, in name order, and how far it has got
    std::vector<std::string> m_warmList;
    bool m_warmListed = false;
    std::size_t m_warmNext = 0;
    // the slowest decode + upload seen, in ms a pixel (learned; a first guess until then)
    double m_msPerPixel = 1.5e-5;

    std::unordered_map<std::string, Texture> m_pictures;
    std::unordered_map<const Label*, LabelEntry> m_labels;
    unsigned m_white = 0;
    unsigned m_dot = 0;

    std::vector<Vertex> m_vertices;
    unsigned m_batchTexture = 0;
    Blend m_batchBlend = Blend::Alpha;
    std::vector<Clip> m_clips;
    bool m_clipEmpty = false;
};

}  // namespace engine
