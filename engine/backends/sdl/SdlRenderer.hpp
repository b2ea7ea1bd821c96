#pragma once
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/nodes/Renderer.hpp"
#include "engine/runtime/detail/DrawMath.hpp"
#include "engine/runtime/detail/LabelRaster.hpp"
#include "engine/services/AssetSource.hpp"

typedef struct _TTF_Font TTF_Font;

namespace engine {

/// Draws the scene graph on an SDL_Renderer (a window's or a software one on a surface).
/// Every quad goes through the node's full world transform, so any affine transform draws
/// correctly. Design points map to output pixels per axis (exact fit): x·outW/designW,
/// (designH − y)·outH/designH, where the output is the target's viewport (the whole target
/// unless a window puts bars round its picture).
///
/// Pictures are loaded once per file name and shared; a picture that cannot be loaded draws
/// nothing. The picture cache keeps what the scene on screen uses: when the scene shown
/// changes (a new running scene, a transition starting or ending), every picture that the first
/// frame of the new one does not draw is let go after that frame, and comes back when drawn
/// again. Labels are rendered white with SDL2_ttf and tinted at draw time; their textures are
/// cached per label and rebuilt only when its revision changes. Non-copyable.
class SdlRenderer : public Renderer {
public:
    /// `target` and `assets` are not owned and must outlive the renderer.
    SdlRenderer(SDL_Renderer* target, AssetSource& assets);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// Starts a frame: reads the output's pixel size (the viewport's); `designSize` is the window size in
    /// design points (Director::getWinSize()); `shown` tells which scene the frame shows
    /// (Director::getRunningScene(); only compared, never reached through). Does not clear.
    void beginFrame(Size designSize, const void* shown = nullptr);
    /// Ends a frame: drops any clip left, label textures unused for a few frames and, in the
    /// first frame of another scene, the pictures that frame did not draw.
    void endFrame();

    void drawPicture(const std::string& picture, Size size, const AffineTransform& world, Color3 color,
                     std::uint8_t opacity, bool flipX) override;
    void drawRect(Size size, const AffineTransform& world, Color4 color) override;
    void drawLabel(const Label& label, const AffineTransform& world) override;
    void drawParticles(const ParticleConfig& config, const Particle* particles, std::size_t count,
                       const AffineTransform& world, std::uint8_t opacity) override;
    void pushClip(const Rect& windowRect) override;
    void popClip() override;

    /// The device lost its textures (SDL_RENDER_DEVICE_RESET, SDL_RENDER_TARGETS_RESET: a phone
    /// that dropped its GL context): lets go of every picture, label and particle texture, and
    /// each is made again the next time it is drawn. Fonts are kept. Call between frames.
    void releaseTextures();

    /// Label textures rendered since construction (each text, size or font change is one).
    unsigned long long labelRenders() const { return m_labelRenders; }
    /// Pictures held now, and their decoded size in bytes (four per pixel).
    std::size_t picturesHeld() const;
    std::size_t pictureBytesHeld() const;
    bool holdsPicture(const std::string& file) const;
    /// Stretched copies of pictures held now (software targets only).
    std::size_t stretchedCopiesHeld() const;
    SDL_Renderer* target() const { return m_target; }

    /// The pixel format pictures are held in on a software target, and the one an offscreen
    /// canvas draws on. SDL's software renderer copies a stretched picture (every sprite at a
    /// window of another shape than the design's) with a blitter of its own only between the
    /// formats its blit table lists, ARGB8888 among them; any other pair, RGBA32 output above
    /// all, goes pixel by pixel through its generic blitter at several times the cost.
    static constexpr Uint32 kSoftwareFormat = SDL_PIXELFORMAT_ARGB8888;

private:
    struct LabelEntry : detail::LabelRaster {
        SDL_Texture* texture = nullptr;
    };

    struct Picture {
        SDL_Texture* texture = nullptr;
        bool opaque = false;  // no pixel lets anything through
        std::size_t bytes = 0;
        unsigned long long lastUsed = 0;  // frame number
    };

    /// The picture, loaded on first use; marks it used by this frame.
    Picture picture(const std::string& file);
    SDL_Texture* softDot();
    /// A texture of the surface (not consumed), in kSoftwareFormat on a software target.
    SDL_Texture* textureFrom(SDL_Surface* surface);
    TTF_Font* font(const std::string& file, int pixelSize);
    SDL_FPoint toPixels(Vec2 design) const;
    /// `stretchable`: the texture is a picture's, which may be drawn through a stretched copy.
    void quad(SDL_Texture* texture, Size size, const AffineTransform& world, SDL_Color color, float u0,
              float u1, bool stretchable = false);
    /// Sends a quad (corners in order round it) to SDL, skipping it when off the output.
    void submit(SDL_Texture* texture, const SDL_Vertex corner[4], bool turned, bool stretchable = false);
    /// On a software target, an upright quad of a whole picture that SDL would stretch while
    /// drawing is drawn from a copy made at its pixel size instead (made the second frame that
    /// size is drawn, kept while drawn): SDL blends an unstretched copy several times faster.
    /// May replace `texture` and snap `corner` (top-left first) to the pixels SDL would cover.
    void useStretchedCopy(SDL_Texture*& texture, SDL_Vertex corner[4]);
    /// Lets go of the stretched copies of `picture` (all of them when null).
    void dropStretchedCopies(const SDL_Texture* picture);
    /// How the vertices' box lies against the output.
    struct Reach {
        /// It reaches far beyond the output (SDL must not see such coordinates).
        bool huge = false;
        /// SDL would copy it, as an upright quad, through a scratch surface far larger than the
        /// output (it reaches out of the output and covers many outputs' worth of area).
        bool costlyCopy = false;
    };
    /// True when the vertices' box misses the output; `reach` tells how far it goes.
    bool isOffScreen(const SDL_Vertex* v, int count, Reach& reach) const;
    /// The quad cut to the guard band around the output; returns the polygon's corner count.
    int clipToGuard(const SDL_Vertex corner[4], SDL_Vertex out[12]) const;
    /// Draws a convex polygon (at most 12 corners) as a fan of separate triangles.
    void triangles(SDL_Texture* texture, const SDL_Vertex* polygon, int count);
    void applyClip();

    SDL_Renderer* m_target;
    AssetSource& m_assets;
    bool m_ttfStarted = false;
    bool m_software = false;  // SDL's software renderer: pictures are held in kSoftwareFormat
    detail::PixelMap m_map{1.f, 1.f, 768.f};
    int m_outWidth = 0;
    int m_outHeight = 0;
    unsigned long long m_frame = 0;
    unsigned long long m_labelRenders = 0;

    std::unordered_map<std::string, Picture> m_pictures;
    const void* m_shown = nullptr;
    bool m_sceneChanged = false;
    SDL_Texture* m_dot = nullptr;
    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;
    std::unordered_map<const Label*, LabelEntry> m_labels;

    std::vector<detail::PixelBox> m_clips;
    bool m_clipEmpty = false;

    std::vector<SDL_Vertex> m_vertices;
    std::vector<int> m_indices;

    struct StretchKey {
        const SDL_Texture* picture;
        int width;
        int height;
        bool operator<(const StretchKey& o) const {
            if (picture != o.picture) return picture < o.picture;
            return width != o.width ? width < o.width : height < o.height;
        }
    };
    struct StretchedCopy {
        SDL_Texture* texture = nullptr;  // null until the size is drawn a second frame
        unsigned long long firstSeen = 0;
        unsigned long long lastUsed = 0;
    };
    std::map<StretchKey, StretchedCopy> m_stretched;
    std::size_t m_stretchedPixels = 0;
};

}  // namespace engine
