// The device's side of libmain.so: sound and URL opening through SDL, and SDL_main, which SDL's
// Android activity runs on its own thread, the one that owns the GL surface. That thread draws:
// it runs one frame of the game after another through the frame entry and shows each. Touches,
// the back key, pause and resume come from the activity itself (NativeGame), not from SDL's
// events. Built with the NDK (platform/android/CMakeLists.txt), and for this machine by the
// device-side test, with SDL's dummy drivers (tests/android/DeviceSideTest.cpp).
#include <SDL.h>
#include <SDL_main.h>
#include <SDL_mixer.h>

#include <atomic>
#include <memory>
#include <string>

#include "engine/backends/sdl/SdlAudio.hpp"
#include "engine/backends/sdl/SdlRenderer.hpp"
#include "engine/core/Letterbox.hpp"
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

/// SDL's mixer, which another app's audio focus can hold: music and effects pause where they
/// are, effects asked for meanwhile are dropped and new music starts paused.
class DeviceAudio : public engine::SdlAudio {
public:
    using SdlAudio::SdlAudio;

    void hold(bool held) {
        m_held = held;
        if (!isOpen()) return;
        if (held) {
            Mix_PauseMusic();
            Mix_Pause(-1);
        } else {
            Mix_ResumeMusic();
            Mix_Resume(-1);
        }
    }
    void playBackgroundMusic(const std::string& file, bool loop) override {
        SdlAudio::playBackgroundMusic(file, loop);
        if (m_held && isOpen()) Mix_PauseMusic();
    }
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override {
        return m_held ? 0 : SdlAudio::playEffect(file, loop, pitch, pan, gain);
    }

private:
    bool m_held = false;
};

/// Draws the game's frames on SDL's window, in the largest 5:3 box of it with black bars on
/// the other sides; the renderer is made again for each game, from its assets, and always on
/// the drawing thread (it holds GL textures).
class SdlFrameSink : public FrameSink {
public:
    explicit SdlFrameSink(SDL_Renderer* target) : m_target(target) {}

    engine::Renderer* beginFrame(engine::AssetSource& assets, engine::Size designSize) override {
        // the old renderer never reads its (gone) assets again, not even as it goes
        if (m_ended.exchange(false)) m_renderer.reset();
        if (!m_renderer) m_renderer = std::make_unique<engine::SdlRenderer>(m_target, assets);
        SDL_RenderSetViewport(m_target, nullptr);
        SDL_RenderSetClipRect(m_target, nullptr);
        SDL_SetRenderDrawColor(m_target, 0, 0, 0, 255);
        SDL_RenderClear(m_target);
        // the renderer draws the design into the viewport: the box, with the bars left black
        // (touches go through the same box, AndroidGame::touch)
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(m_target, &width, &height);
        const engine::Letterbox box = engine::Letterbox::fit(width, height);
        if (box.width > 0 && box.height > 0) {
            const SDL_Rect viewport{box.x, box.y, box.width, box.height};
            SDL_RenderSetViewport(m_target, &viewport);
        }
        // the picture cache lets go of what a new scene does not draw
        m_renderer->beginFrame(designSize, engine::Director::getInstance()->getRunningScene());
        return m_renderer.get();
    }
    void endFrame() override {
        if (m_renderer) m_renderer->endFrame();
    }
    void gameEnded() override { m_ended = true; }

    /// The GL context was lost and made again: every texture is rebuilt as it is next drawn.
    void texturesLost() {
        if (m_renderer) m_renderer->releaseTextures();
    }

private:
    SDL_Renderer* m_target;
    std::atomic<bool> m_ended{false};
    std::unique_ptr<engine::SdlRenderer> m_renderer;
};

}  // namespace

DeviceParts makeDeviceParts(engine::AssetSource& assets) {
    DeviceParts parts;
    auto audio = std::make_unique<DeviceAudio>(assets);
    DeviceAudio* held = audio.get();
    parts.holdSound = [held](bool hold) { held->hold(hold); };
    parts.audio = std::move(audio);
    parts.urls = std::make_unique<SdlUrlOpener>();
    return parts;
}

int main(int, char*[]) {
    // Only video is this thread's: the sound device belongs to the game (opened at start, closed
    // at stop on the activity's thread), so the end of this function leaves it alone.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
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
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_TLSCleanup();
        return 1;
    }
    AndroidGame& game = androidGame();
    {
        // the sink and its renderer's textures and fonts go before the renderer and SDL do
        SdlFrameSink sink(target);
        game.setFrameSink(&sink);

        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 last = SDL_GetPerformanceCounter();
        bool quit = false;
        while (!quit) {
            // SDL's own bookkeeping; while the activity is paused this waits for it to come back
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (event.type == SDL_QUIT) quit = true;
                // a phone that dropped its GL context (often on resume) made it again, empty
                if (event.type == SDL_RENDER_DEVICE_RESET || event.type == SDL_RENDER_TARGETS_RESET)
                    sink.texturesLost();
            }
            const Uint64 now = SDL_GetPerformanceCounter();
            const float seconds = static_cast<float>((now - last) / frequency);
            last = now;
            // Shown outside the game's lock: vsync waits here, not the activity's touches and
            // keys. Before the first start and after a stop there is no game.
            if (game.frame(seconds)) {
                SDL_RenderPresent(target);
            } else {
                SDL_Delay(16);
            }
        }
        game.setFrameSink(nullptr);
    }
    SDL_DestroyRenderer(target);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // SDL keeps per-thread data (its error text) for a thread it did not make itself, as this
    // one (the activity's): it goes only when asked for, on the thread
    SDL_TLSCleanup();
    return 0;
}
