/*
 * Draws the simulated ads over the game's picture and takes the mouse and key events that belong
 * to them. Each frame, draw() asks the ad service what is showing, after startFrame() has recorded
 * the renderer, picture size and scales that the drawing and the hit tests share. take() returns
 * true for an event the ads keep, and remembers which side a left press began on so that its
 * release goes there too. Text is rendered once per line and pixel size, kept as a white texture
 * and tinted as it is drawn.
 */
#include "platform/desktop/DesktopAds.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/services/AssetFile.hpp"

namespace {

// Ad positions are given in this design space and stretched to the picture, each axis by its own
// scale.
constexpr float kDesignWidth = 1024.f;
constexpr float kDesignHeight = 768.f;

// design pixels, origin top-left
constexpr float kBannerWidth = 468.f;
constexpr float kBannerHeight = 50.f;
// The panel is centred in the design: 162 + 350 = 512 and 114 + 270 = 384. The progress bar and
// the claim button are centred on 512 as well.
constexpr float kPanelX = 162.f, kPanelY = 114.f, kPanelW = 700.f, kPanelH = 540.f;
constexpr float kCloseSize = 52.f;
constexpr float kCloseInset = 14.f;
constexpr float kBarX = 262.f, kBarY = 430.f, kBarW = 500.f, kBarH = 24.f;
constexpr float kClaimX = 412.f, kClaimY = 520.f, kClaimW = 200.f, kClaimH = 64.f;

constexpr SDL_Color kBannerFill{250, 246, 230, 255};
constexpr SDL_Color kBannerEdge{40, 90, 140, 255};
constexpr SDL_Color kBannerInk{30, 50, 70, 255};
constexpr SDL_Color kTagFill{255, 204, 0, 255};
// The one translucent colour here: at alpha 170 of 255 a third of the game's brightness shows
// through.
constexpr SDL_Color kShade{0, 0, 0, 170};
constexpr SDL_Color kPanelFill{24, 38, 56, 255};
constexpr SDL_Color kPanelEdge{90, 160, 210, 255};
constexpr SDL_Color kCloseFill{230, 230, 230, 255};
constexpr SDL_Color kCloseInk{30, 30, 30, 255};
constexpr SDL_Color kGold{255, 214, 90, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kGrey{170, 180, 190, 255};
constexpr SDL_Color kBarTrack{60, 75, 95, 255};
constexpr SDL_Color kBarFill{255, 196, 0, 255};
constexpr SDL_Color kClaimFill{60, 170, 90, 255};

bool isBackKey(SDL_Keycode key) {
    return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK;
}

// The right and bottom edges lie outside, so neighbouring boxes share no pixel and an empty box
// contains nothing.
bool inside(const SDL_Rect& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

// Rounds the edges rather than the size, so boxes that touch in the design still touch in pixels.
// In a picture 800 wide the progress bar's edges 262 and 762 land on 205 and 595, a width of 390,
// where rounding the width by itself would give 391.
SDL_Rect scaled(float x, float y, float w, float h, float sx, float sy) {
    const int left = static_cast<int>(std::lround(x * sx));
    const int top = static_cast<int>(std::lround(y * sy));
    const int right = static_cast<int>(std::lround((x + w) * sx));
    const int bottom = static_cast<int>(std::lround((y + h) * sy));
    return SDL_Rect{left, top, right - left, bottom - top};
}

}  // namespace

// Depends on nothing but the picture size. Drawing and hit testing both call it, so a button is
// pressed exactly where it is shown.
DesktopAds::Layout DesktopAds::layout(int width, int height) {
    const float sx = width / kDesignWidth;
    const float sy = height / kDesignHeight;
    Layout l{};
    l.banner = scaled((kDesignWidth - kBannerWidth) / 2.f, kDesignHeight - kBannerHeight, kBannerWidth,
                      kBannerHeight, sx, sy);
    l.panel = scaled(kPanelX, kPanelY, kPanelW, kPanelH, sx, sy);
    // the close button is square whatever the window's shape: as tall as the design says, as
    // wide as tall, in from the panel's top-right corner
    const int side = static_cast<int>(std::lround(kCloseSize * sy));
    // In a picture of 2048 by 768 the side is 52 and the right edge 848 * 2 = 1696, so the button
    // starts at 1644.
    const int right = static_cast<int>(std::lround((kPanelX + kPanelW - kCloseInset) * sx));
    const int top = static_cast<int>(std::lround((kPanelY + kCloseInset) * sy));
    l.close = SDL_Rect{right - side, top, side, side};
    l.progress = scaled(kBarX, kBarY, kBarW, kBarH, sx, sy);
    l.claim = scaled(kClaimX, kClaimY, kClaimW, kClaimH, sx, sy);
    return l;
}

DesktopAds::DesktopAds(SimulatedAdService& ads, std::string fontFile)
    : m_ads(ads), m_fontFile(std::move(fontFile)) {
    // counted by SDL_ttf: the engine's renderer starts and stops it too
    m_ttfStarted = TTF_Init() == 0;
}

// The textures go first, while the renderer they were made with must still exist, and the fonts
// are closed before SDL_ttf is stopped. A null font marks a size that could not be opened.
DesktopAds::~DesktopAds() {
    dropTextures();
    for (auto& entry : m_fonts) {
        if (entry.second) TTF_CloseFont(entry.second);
    }
    if (m_ttfStarted) TTF_Quit();
}

// Tests against the picture size of the last frame drawn, so x and y must be in that picture's
// pixels. The claim button counts only once the video has finished, because drawVideo() shows it
// only then.
bool DesktopAds::onCloseTarget(int x, int y) const {
    const Layout l = layout(m_width, m_height);
    if (inside(l.close, x, y)) return true;
    return m_ads.videoFinished() && inside(l.claim, x, y);
}

bool DesktopAds::take(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN: {
            if (!covered()) {
                // The matching release will go to the game, even if an ad comes up while the
                // button is held.
                if (event.button.button == SDL_BUTTON_LEFT) m_gamePress = true;
                return false;
            }
            // The position is kept for the release, which closes the ad only if both ends are on a
            // close target.
            if (event.button.button == SDL_BUTTON_LEFT && !m_gamePress) {
                m_adPress = true;
                m_pressX = event.button.x;
                m_pressY = event.button.y;
            }
            return true;
        }
        case SDL_MOUSEBUTTONUP: {
            if (event.button.button != SDL_BUTTON_LEFT) return covered();
            if (m_gamePress) {
                m_gamePress = false;
                return false;
            }
            // There is no press on record if draw() dropped it when its ad went away; what covers
            // the game now decides.
            if (!m_adPress) return covered();
            // The release is kept even when it closes the ad, so the game underneath never sees
            // half a click.
            m_adPress = false;
            const int x = event.button.x;
            const int y = event.button.y;
            // a close needs both press and release on a close button, as a menu item does
            if (covered() && onCloseTarget(m_pressX, m_pressY) && onCloseTarget(x, y))
                m_ads.closeFullScreen();
            return true;
        }
        // A drag that began on an ad stays with it; other motion goes through, so a drag begun in
        // the game is not cut off.
        case SDL_MOUSEMOTION:
            return m_adPress;
        case SDL_KEYDOWN:
            // F11 belongs to the window (whole screen or not), ad or no ad
            return covered() && event.key.keysym.sym != SDLK_F11;
        case SDL_KEYUP:
            if (!covered() || event.key.keysym.sym == SDLK_F11) return false;
            // Closing waits for the key's release, which is still taken afterwards; otherwise the
            // same back key would also reach the game.
            if (isBackKey(event.key.keysym.sym)) m_ads.closeFullScreen();
            return true;
        default:
            return false;
    }
}

// Pointers handed out by text() are invalid after this. Lines that failed to render are forgotten
// too, and so get another try. The fonts stay, as they do not depend on a renderer.
void DesktopAds::dropTextures() {
    for (auto& entry : m_texts) {
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
    }
    m_texts.clear();
}

// Has to run before anything else is drawn in a frame: fill(), text() and toPixels() use the
// renderer and scales set here.
void DesktopAds::startFrame(SDL_Renderer* target) {
    // the game's picture: the viewport the window set (the whole output where there is none)
    SDL_Rect viewport{};
    SDL_RenderGetViewport(target, &viewport);
    // Only the size matters, since SDL draws relative to the viewport's corner.
    const int w = viewport.w, h = viewport.h;
    // textures belong to one renderer, and their sizes to one picture size
    if (target != m_target || w != m_width || h != m_height) {
        dropTextures();
        m_target = target;
        m_width = w;
        m_height = h;
        // A picture of 1280 by 720 gives scales of 1.25 and 0.9375.
        m_scaleX = w / kDesignWidth;
        m_scaleY = h / kDesignHeight;
    }
    SDL_RenderSetClipRect(target, nullptr);
    // Without blending the shade's alpha would be ignored and the interstitial would black out the
    // game.
    SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
}

// Opens each pixel size once and keeps the result, null included, so a failed size is not tried
// again on every frame. The message is printed once, whatever the number of sizes that fail.
TTF_Font* DesktopAds::font(int pixelSize) {
    auto found = m_fonts.find(pixelSize);
    if (found != m_fonts.end()) return found->second;
    TTF_Font* opened = m_ttfStarted && engine::isReadableAssetFile(m_fontFile)
                           ? TTF_OpenFont(m_fontFile.c_str(), pixelSize)
                           : nullptr;
    if (!opened && !m_fontMissing) {
        m_fontMissing = true;
        std::fprintf(stderr,
                     "brackenwade: the ads' font %s cannot be opened (%s); drawing them without text\n",
                     m_fontFile.c_str(), TTF_GetError());
    }
    m_fonts[pixelSize] = opened;
    return opened;
}

const DesktopAds::Text* DesktopAds::text(const std::string& line, int designSize) {
    // The narrower scale decides: at 1280 by 720 a design size of 22 becomes 22 * 0.9375 = 20.6,
    // rounded to 21. The lower limit of 1 keeps the size valid in a tiny window.
    const int pixelSize =
        std::max(1, static_cast<int>(std::lround(designSize * std::min(m_scaleX, m_scaleY))));
    const std::string key = std::to_string(pixelSize) + "|" + line;
    auto found = m_texts.find(key);
    if (found != m_texts.end()) return found->second.texture ? &found->second : nullptr;
    Text made;
    if (TTF_Font* f = font(pixelSize)) {
        // White, because the colour set in drawText() multiplies the texture's own: one texture
        // serves every tint.
        if (SDL_Surface* surface = TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255})) {
            made.texture = SDL_CreateTextureFromSurface(m_target, surface);
            made.width = surface->w;
            made.height = surface->h;
            SDL_FreeSurface(surface);
        }
    }
    if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    // Stored even without a texture, so a line that cannot be rendered costs one attempt and not
    // one per frame.
    Text& stored = m_texts[key] = made;
    return stored.texture ? &stored : nullptr;
}

SDL_Rect DesktopAds::toPixels(float x, float y, float w, float h) const {
    return scaled(x, y, w, h, m_scaleX, m_scaleY);
}

void DesktopAds::fill(const SDL_Rect& rect, SDL_Color color) {
    SDL_SetRenderDrawColor(m_target, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(m_target, &rect);
}

// The border lies inside the box and is at least one pixel thick, however small the window. The
// strips overlap at the corners, which does not show with the opaque colours used here.
void DesktopAds::frame(const SDL_Rect& rect, SDL_Color color, int thickness) {
    const int t = std::max(1, thickness);
    fill(SDL_Rect{rect.x, rect.y, rect.w, t}, color);
    fill(SDL_Rect{rect.x, rect.y + rect.h - t, rect.w, t}, color);
    fill(SDL_Rect{rect.x, rect.y, t, rect.h}, color);
    fill(SDL_Rect{rect.x + rect.w - t, rect.y, t, rect.h}, color);
}

// Centres the line on (cx, cy), given in design pixels; without a texture it draws nothing.
void DesktopAds::drawText(const std::string& line, int designSize, float cx, float cy, SDL_Color color) {
    const Text* t = text(line, designSize);
    if (!t) return;
    // the ads are the platform's, drawn as a phone draws them over any screen: the text true
    // to shape at the narrower axis's scale (so it fits its box), only its place follows the
    // game's exact fit
    const float w = static_cast<float>(t->width);
    const float h = static_cast<float>(t->height);
    const SDL_FRect dst{cx * m_scaleX - w / 2.f, cy * m_scaleY - h / 2.f, w, h};
    // Set on each draw, since the cached texture still carries the tint of its last use.
    SDL_SetTextureColorMod(t->texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(t->texture, color.a);
    SDL_RenderCopyF(m_target, t->texture, nullptr, &dst);
}

// Expects a square box, as layout() makes the close button: the inset taken from the width serves
// both axes.
void DesktopAds::drawCross(const SDL_Rect& box, SDL_Color color) {
    const float inset = box.w * 0.28f;
    const float half = std::max(1.f, box.w * 0.06f);
    const float x0 = box.x + inset, x1 = box.x + box.w - inset;
    const float y0 = box.y + inset, y1 = box.y + box.h - inset;
    const SDL_Color c = color;
    // each stroke a thin quad along a diagonal, widened across it
    const float n = half / std::sqrt(2.f);
    const SDL_Vertex strokes[8] = {
        {{x0 - n, y0 + n}, c, {0, 0}}, {{x0 + n, y0 - n}, c, {0, 0}}, {{x1 + n, y1 - n}, c, {0, 0}},
        {{x1 - n, y1 + n}, c, {0, 0}}, {{x1 - n, y0 - n}, c, {0, 0}}, {{x1 + n, y0 + n}, c, {0, 0}},
        {{x0 + n, y1 + n}, c, {0, 0}}, {{x0 - n, y1 - n}, c, {0, 0}},
    };
    // Corners 0 to 3 form one stroke and 4 to 7 the other, each split into two triangles along a
    // diagonal.
    const int indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    SDL_RenderGeometry(m_target, nullptr, strokes, 8, indices, 12);
}

void DesktopAds::drawBanner(const Layout& l) {
    fill(l.banner, kBannerFill);
    frame(l.banner, kBannerEdge, static_cast<int>(std::lround(2.f * m_scaleY)));
    const float left = (kDesignWidth - kBannerWidth) / 2.f;
    const float top = kDesignHeight - kBannerHeight;
    // The tag spans 286 to 316 across and 733 to 753 down, so its "AD" is centred on (301, 743).
    // The caption sits 21 right of the banner's middle to leave it room.
    fill(toPixels(left + 8.f, top + 15.f, 30.f, 20.f), kTagFill);
    drawText("AD", 14, left + 23.f, top + 25.f, kBannerInk);
    drawText("Banner ad \xE2\x80\x94 Brackenwade friends", 22, left + 21.f + kBannerWidth / 2.f, top + 25.f,
             kBannerInk);
}

// The shade goes down first, over the whole picture, so the game stays dimly visible around the
// panel.
void DesktopAds::drawInterstitial(const Layout& l) {
    fill(SDL_Rect{0, 0, m_width, m_height}, kShade);
    fill(l.panel, kPanelFill);
    frame(l.panel, kPanelEdge, static_cast<int>(std::lround(3.f * m_scaleY)));
    const float cx = kPanelX + kPanelW / 2.f;
    drawText("Brackenwade friends", 48, cx, 300.f, kGold);
    drawText("The fish are biting in our other ponds too!", 28, cx, 400.f, kWhite);
    drawText("Find our other games on the main screen.", 28, cx, 450.f, kWhite);
    drawText("AD", 18, kPanelX + 40.f, kPanelY + 30.f, kGrey);
}

void DesktopAds::drawVideo(const Layout& l) {
    // Opaque, unlike the interstitial's shade: the video hides the game completely.
    fill(SDL_Rect{0, 0, m_width, m_height}, SDL_Color{0, 0, 0, 255});
    fill(l.panel, kPanelFill);
    frame(l.panel, kPanelEdge, static_cast<int>(std::lround(3.f * m_scaleY)));
    const float cx = kPanelX + kPanelW / 2.f;
    drawText("Rewarded video", 30, cx, 190.f, kGrey);
    const bool finished = m_ads.videoFinished();
    // one clock for the bar and the count: at "Reward in 5 s" the bar is empty, at "4 s" a
    // fifth full, and full only once the reward is earned
    const int left = m_ads.videoSecondsLeft();
    const double seconds = SimulatedAdService::kVideoSeconds;
    // The clamp keeps the bar within its track should the count ever exceed the full length.
    const double done = finished ? 1.0 : std::clamp((seconds - left) / seconds, 0.0, 1.0);
    fill(l.progress, kBarTrack);
    SDL_Rect bar = l.progress;
    // Only the width shrinks, so the bar fills from the left: a fifth of a 500 pixel track is 100.
    bar.w = static_cast<int>(std::lround(bar.w * done));
    fill(bar, kBarFill);
    if (finished) {
        drawText("Reward earned!", 64, cx, 320.f, kGold);
        // This is the box that onCloseTarget() starts to accept at the same moment.
        fill(l.claim, kClaimFill);
        drawText("Close", 32, kClaimX + kClaimW / 2.f, kClaimY + kClaimH / 2.f, kWhite);
    } else {
        drawText("Reward in " + std::to_string(left) + " s", 64, cx, 320.f, kWhite);
        drawText("Closing now earns no reward", 22, cx, 490.f, kGrey);
    }
}

// Paints from back to front: the banner, then a full-screen ad over it, and the close button last
// so that the panel cannot cover it. A null renderer draws nothing and leaves the recorded picture
// size as it was.
void DesktopAds::draw(SDL_Renderer* target) {
    if (!target) return;
    startFrame(target);
    const SimulatedAdService::FullScreen screen = m_ads.fullScreen();
    // a press on an ad that has gone by itself no longer belongs to anything
    if (screen == SimulatedAdService::FullScreen::None) m_adPress = false;

    const Layout l = layout(m_width, m_height);
    if (m_ads.bannerVisible()) drawBanner(l);
    if (screen == SimulatedAdService::FullScreen::Interstitial) drawInterstitial(l);
    if (screen == SimulatedAdService::FullScreen::Video) drawVideo(l);
    if (screen != SimulatedAdService::FullScreen::None) {
        fill(l.close, kCloseFill);
        drawCross(l.close, kCloseInk);
    }
}
