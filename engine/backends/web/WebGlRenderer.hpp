#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/backends/web/GpuFaults.hpp"
#include "engine/nodes/Renderer.hpp"
#include "engine/runtime/detail/DrawMath.hpp"
#include "engine/runtime/detail/LabelRaster.hpp"

namespace engine {

class WebAssets;

/// Draws the scene graph with WebGL (OpenGL ES 2 as emscripten offers it) into the current
/// context's drawing buffer. Design points map to buffer pixels per axis (exact fit), as on
/// the desktop. Quads go into one vertex buffer and are sent as one draw call per run of the
/// same texture and blend; the blends are the desktop's (alpha: colour by source alpha, alpha
/// added over; additive particles: colour added, alpha kept). Pictures are decoded with
/// stb_image from the packaged files, ahead of need by warmPictures() or on first use, each in
/// its PictureForm (one colour: no texture; opaque: RGB565; else RGBA); labels are drawn with
/// the same font file through stb_truetype at the output's resolution, as alpha-only textures.
/// Texture memory is held to a budget: a picture that has not been drawn for a while (its
/// screen is no longer on show) is let go, least recently drawn first, when a picture needs
/// the room, and is decoded again when it is next wanted. Needs a current GL context for its
/// whole life (after a lost context, contextRestored()). Non-copyable.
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
    /// them all in its first frame; the largest first (a full-screen picture is the one a slow
    /// phone cannot decode within a frame). A picture longer than the whole budget is only
    /// started when the frame had done almost nothing yet. Within the texture budget: a picture never
    /// loaded may take the room of pictures not on show; one let go comes back only into free
    /// room (so the warm-up never undoes its own work). Returns how many pictures it still means
    /// to bring in.
    std::size_t warmPictures(double frameStartMs, double budgetMs);

    /// More packaged files are in the asset folder: the warm-up lists the pictures again.
    void picturesArrived();
    /// The texture memory the cache keeps to, in bytes (pictures, labels and the fixed
    /// textures together). Pictures drawn in the last kOnShowFrames frames are never let go,
    /// so a screen that needs more than the budget still draws whole, over it. 38.5 MB unless
    /// set: a phone's 40 MB less room for the labels of a screen.
    void setTextureBudget(std::size_t bytes) { m_budget = bytes; }
    std::size_t textureBudget() const { return m_budget; }
    /// Frames for which a drawn picture counts as on show (1.5 s at 60 frames a second: longer
    /// than any animation's cycle and than the first half of a fade).
    static constexpr unsigned long long kOnShowFrames = 90;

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
    /// Bytes of texture memory held now (pictures, labels, the fixed ones), and the most held at
    /// any moment since the renderer was made.
    std::size_t textureBytes() const { return m_textureBytes; }
    std::size_t textureBytesPeak() const { return m_textureBytesPeak; }
    /// Pictures let go to keep to the budget since the renderer was made, and the names of the
    /// last of them (at most kEvictedKept, the latest last).
    int picturesEvicted() const { return m_evicted; }
    const std::vector<std::string>& recentlyEvicted() const { return m_recentlyEvicted; }
    static constexpr std::size_t kEvictedKept = 32;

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
        std::size_t bytes = 0;
        unsigned long long lastUsed = 0;  // the frame it was last drawn in; 0: never drawn
    };
    // a packaged picture in the cache: not on the GPU yet (its bytes known once decoded), on
    // the GPU, drawn as a colour, let go after it was on the GPU, or unreadable
    enum class PictureState { Pending, Resident, Flat, Evicted, Failed };
    struct Picture {
        Texture texture;
        PictureState state = PictureState::Pending;
        Color4 color;  // Flat
    };
    struct LabelEntry : detail::LabelRaster {
        Texture texture;
    };

    // a texture's texels: RGBA bytes, RGB565 words or one alpha byte a pixel
    enum class Texels { Rgba, Rgb565, Alpha };

    void makeProgram();
    Picture* picture(const std::string& file);
    void loadPicture(const std::string& file, Picture& entry, bool forWarmUp);
    bool makeRoom(std::size_t bytes, bool forWarmUp, bool dryRun);
    std::size_t expectedBytes(const std::string& file);
    unsigned makeTexture(const void* texels, Texels kind, int width, int height, std::size_t& bytes);
    void dropTexture(Texture& texture);
    void checkUploads();
    void countBytes(std::size_t added);
    unsigned whiteTexture();
    unsigned softDot();
    void use(unsigned texture, Blend blend, bool alphaOnly = false);
    void quad(unsigned texture, Blend blend, const Vec2 corners[4], const float uv[8],
              const std::uint8_t color[4], bool alphaOnly = false);
    bool farOff(const Vec2 corners[4]) const;
    void send();
    void applyClip();

    WebAssets& m_assets;
    GpuFaults m_faults;
    int m_maxTextureSize = 0;  // a side, as the GPU says (0: not told)
    // textures uploaded and not yet checked with the GPU, and the frame of the oldest
    static constexpr unsigned long long kUploadCheckFrames = 2;
    std::vector<unsigned> m_unchecked;
    unsigned long long m_uncheckedSince = 0;
    unsigned m_program = 0;
    unsigned m_buffer = 0;
    unsigned m_indexBuffer = 0;
    int m_attrPosition = -1, m_attrUv = -1, m_attrColor = -1;
    int m_uniformScreen = -1, m_uniformTexture = -1, m_uniformAlphaOnly = -1;

    detail::PixelMap m_map{1.f, 1.f, 768.f};
    int m_outWidth = 0, m_outHeight = 0;
    unsigned long long m_frame = 0;
    int m_drawCalls = 0;
    int m_lastDrawCalls = 0;
    double m_decodeMs = 0.0, m_uploadMs = 0.0;
    double m_lastDecodeMs = 0.0, m_lastUploadMs = 0.0;
    int m_loaded = 0, m_lastLoaded = 0;
    int m_pending = 0, m_lastPending = 0;
    std::size_t m_textureBytes = 0;
    std::size_t m_textureBytesPeak = 0;
    std::size_t m_budget = 38500u * 1000u;
    int m_evicted = 0;
    std::vector<std::string> m_recentlyEvicted;

    // the warm-up: every packaged picture, the largest first, its texture bytes as foreseen from
    // the file's header, and how far the warm-up has got
    std::vector<std::string> m_warmList;
    std::vector<std::size_t> m_warmBytes;
    bool m_warmListed = false;
    std::size_t m_warmNext = 0;
    // the slowest decode + upload seen, in ms a pixel (learned; a first guess until then)
    double m_msPerPixel = 1.5e-5;

    std::unordered_map<std::string, Picture> m_pictures;
    std::unordered_map<const Label*, LabelEntry> m_labels;
    Texture m_white;
    Texture m_dot;

    std::vector<Vertex> m_vertices;
    unsigned m_batchTexture = 0;
    Blend m_batchBlend = Blend::Alpha;
    bool m_batchAlphaOnly = false;
    std::vector<detail::PixelBox> m_clips;  // buffer pixels, rows from the bottom (GL's scissor)
    bool m_clipEmpty = false;
};

}  // namespace engine
