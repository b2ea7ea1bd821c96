#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>

#include "ads/SimulatedAdService.hpp"

/// The simulated ad service made visible: draws its banner and its full-screen ads over the
/// game's picture and, while a full-screen ad covers the game, takes the mouse and the back key
/// from it (the window's event and overlay hooks, SdlWindow::Hooks, bring both here). The close
/// button (and the back key) calls closeFullScreen(); every other click on a full-screen ad is
/// swallowed. A press that began on the game before the ad came keeps its release, so the game
/// never sees a touch that does not end. The service is not owned and must outlive this object.
/// Non-copyable.
class DesktopAds {
public:
    /// Where the parts sit in an output of width × height pixels: the 1024 × 768 design
    /// stretched per axis, as the game's exact fit does; the close button stays square and
    /// texts keep their shape.
    struct Layout {
        SDL_Rect banner;    // the banner strip, 468 × 50 design pixels at the bottom centre
        SDL_Rect panel;     // a full-screen ad's panel
        SDL_Rect close;     // the "✕" button, top right of the panel, square
        SDL_Rect progress;  // the video's progress bar
        SDL_Rect claim;     // the "Close" button once the video's reward is earned
    };
    static Layout layout(int width, int height);

    /// Texts are drawn with the TTF font at `fontFile`; without it only the shapes are drawn.
    DesktopAds(SimulatedAdService& ads, std::string fontFile);
    ~DesktopAds();
    DesktopAds(const DesktopAds&) = delete;
    DesktopAds& operator=(const DesktopAds&) = delete;

    /// Draws what the service has on screen (as of its last pump) over whatever `target` holds,
    /// in the pixels of its viewport (the game's picture). A video's bar and its "Reward in N s"
    /// tell one time, the service's: the bar fills a step for each whole second gone.
    void draw(SDL_Renderer* target);

    /// Offers one event to the ads before the game sees it; true when they took it. Mouse
    /// positions are in the pixels of the picture the last draw() drew on.
    bool take(const SDL_Event& event);

private:
    struct Text {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
    };

    void startFrame(SDL_Renderer* target);
    void dropTextures();
    TTF_Font* font(int pixelSize);
    const Text* text(const std::string& line, int designSize);
    SDL_Rect toPixels(float x, float y, float w, float h) const;
    void fill(const SDL_Rect& rect, SDL_Color color);
    void frame(const SDL_Rect& rect, SDL_Color color, int thickness);
    /// Centred on design point (cx, cy).
    void drawText(const std::string& line, int designSize, float cx, float cy, SDL_Color color);
    void drawCross(const SDL_Rect& box, SDL_Color color);
    void drawBanner(const Layout& layout);
    void drawInterstitial(const Layout& layout);
    void drawVideo(const Layout& layout);
    bool covered() const { return m_ads.fullScreen() != SimulatedAdService::FullScreen::None; }
    bool onCloseTarget(int x, int y) const;

    SimulatedAdService& m_ads;
    std::string m_fontFile;
    bool m_ttfStarted = false;
    bool m_fontMissing = false;
    std::map<int, TTF_Font*> m_fonts;
    std::map<std::string, Text> m_texts;  // "size|text", made for m_target at m_width × m_height
    SDL_Renderer* m_target = nullptr;
    int m_width = 0;
    int m_height = 0;
    float m_scaleX = 1.f;
    float m_scaleY = 1.f;
    bool m_adPress = false;  // the left button went down on a full-screen ad
    int m_pressX = 0;        // where, in the picture's pixels
    int m_pressY = 0;
    bool m_gamePress = false;  // the left button went down on the game
};
