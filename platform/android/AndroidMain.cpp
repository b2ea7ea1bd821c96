// The device's side of libmain.so: sound and URL opening through SDL, and SDL_main, which SDL's
// Android activity runs on its own thread, the one that owns the GL surface. That thread draws:
// it runs one frame of the game after another through the frame entry and shows each. Touches,
// the back key, pause and resume come from the activity itself (NativeGame), not from SDL's
// events. Built with the NDK only (platform/android/CMakeLists.txt).
#include <SDL.h>
#include <SDL_main.h>

#include <atomic>
#include <memory>

#include "engine/backends/sdl/SdlAudio.hpp"
#include "engine/backends/sdl/SdlRenderer.hpp"
#include "engine/runtime/Director.hpp"
#include "platform/android/AndroidGame.hpp"
#include "platform/android/AndroidLog.hpp"

namespace {

/// Opens web addresses with the system's browser (SDL asks the activity for an intent).
class SdlUrlOpener : public engine::UrlOpener {
public:
    bool openUrl(const std::string& url) override {
        if (!isAllowed(url)) return false;
        if (SDL_OpenURL(url.c_str()) != 0) {
            androidLog("cannot open %s: %s", url.c_str(), SDL_GetError());
            return false;
        }
        return true;
    }
};

/// Draws the game's frames on SDL's window; the renderer is made again for each game, from
/// its assets, and always on the drawing thread (it holds GL textures).
class SdlFrameSink : public FrameSink {
public:
    explicit SdlFrameSink(SDL_Renderer* target) : m_target(target) {}

    engine::Renderer* beginFrame(engine::AssetSource& assets, engine::Size designSize) override {
        // the old renderer never reads its (gone) assets again, not even as it goes
        if (m_ended.exchange(false)) m_renderer.reset();
        if (!m_renderer) m_renderer = std::make_unique<engine::SdlRenderer>(m_target, assets);
        SDL_RenderSetClipRect(m_target, nullptr);
        SDL_SetRenderDrawColor(m_target, 0, 0, 0, 255);
        SDL_RenderClear(m_target);
        // the picture cache lets go of what a new scene does not draw
        m_renderer->beginFrame(designSize, engine::Director::getInstance()->getRunningScene());
        return m_renderer.get();
    }
    void endFrame() override {
        if (m_renderer) m_renderer->endFrame();
        SDL_RenderPresent(m_target);
    }
    void gameEnded() override { m_ended = true; }

private:
    SDL_Renderer* m_target;
    std::atomic<bool> m_ended{false};
    std::unique_ptr<engine::SdlRenderer> m_renderer;
};

}  // namespace

DeviceParts makeDeviceParts(engine::AssetSource& assets) {
    DeviceParts parts;
    parts.audio = std::make_unique<engine::SdlAudio>(assets);
    parts.urls = std::make_unique<SdlUrlOpener>();
    return parts;
}

int main(int, char*[]) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        androidLog("cannot start SDL's video: %s", SDL_GetError());
        return 1;
    }
    // on Android a window always fills the screen
    SDL_Window* window = SDL_CreateWindow("Brackenwade", 0, 0, 0, 0, SDL_WINDOW_FULLSCREEN);
    SDL_Renderer* target =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
               : nullptr;
    if (!target) {
        androidLog("cannot open the game's surface: %s", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 1;
    }
    SdlFrameSink sink(target);
    AndroidGame& game = androidGame();
    game.setFrameSink(&sink);

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    bool quit = false;
    while (!quit) {
        // SDL's own bookkeeping; while the activity is paused this waits for it to come back
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) quit = true;
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const float seconds = static_cast<float>((now - last) / frequency);
        last = now;
        // vsync paces the frames; before the first start and after a stop there is no game
        if (!game.frame(seconds)) SDL_Delay(16);
    }

    game.setFrameSink(nullptr);
    SDL_DestroyRenderer(target);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
