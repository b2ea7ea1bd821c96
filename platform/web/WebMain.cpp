// brackenwade in the browser: the game on a WebGL canvas, driven by requestAnimationFrame with
// the desktop's fixed steps, and the sim's line protocol on window.brackenwade.command(line).
// The page (brackenwade-page.js) hands in the page's parameters as arguments and calls the
// bw_* functions below for input, layout and the protocol.
#include <GLES2/gl2.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "app/Launch.hpp"
#include "engine/backends/web/WebAssets.hpp"
#include "engine/backends/web/WebAudio.hpp"
#include "engine/backends/web/WebGlRenderer.hpp"
#include "engine/core/Letterbox.hpp"
#include "engine/runtime/FrameClock.hpp"
#include "engine/services/WebSettingsStore.hpp"
#include "platform/headless/GameHost.hpp"
#include "platform/headless/SimCommands.hpp"

namespace {

// main-thread milliseconds a display frame may spend in all, warm-up included: a 60 Hz frame
// is 16.7 ms, and the browser needs its share of it
constexpr double kFrameBudgetMs = 10.0;
constexpr const char* kAssetFolder = "/assets";
// written by the page before the game starts: every packaged picture and its size
constexpr const char* kAssetIndex = "/assets-index.txt";

// clang-format off
EM_JS(void, bw_open_url, (const char* url), {
    // a new tab that cannot reach back into the game's page
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});
EM_JS(void, bw_place_canvas, (int x, int y, int cssWidth, int cssHeight, int pixelWidth, int pixelHeight), {
    if (Module.bwPlaceCanvas) Module.bwPlaceCanvas(x, y, cssWidth, cssHeight, pixelWidth, pixelHeight);
});
EM_JS(void, bw_show_ads, (int banner, int screen, int secondsLeft, int finished), {
    if (Module.bwShowAds) Module.bwShowAds(banner, screen, secondsLeft, finished);
});
EM_JS(void, bw_waiting, (int waiting), {
    // a screen waits for pictures still on their way: the page's loading bar covers it
    if (Module.bwWaiting) Module.bwWaiting(waiting);
});
EM_JS(void, bw_start_failed, (const char* why), {
    if (Module.bwStartFailed) Module.bwStartFailed(UTF8ToString(why));
});
EM_JS(void, bw_first_frame, (), {
    // page load to the first drawn frame, for the page's benchmark
    if (Module.bwFirstFrameAt === undefined) Module.bwFirstFrameAt = performance.now();
});
// clang-format on

class BrowserUrlOpener : public engine::UrlOpener {
public:
    bool openUrl(const std::string& url) override {
        if (!isAllowed(url)) return false;
        bw_open_url(url.c_str());
        return true;
    }
};

struct WebGame {
    std::shared_ptr<engine::WebAssets> assets;
    std::unique_ptr<engine::WebAudio> audio;
    BrowserUrlOpener urls;
    std::unique_ptr<GameHost> host;
    std::unique_ptr<engine::WebGlRenderer> renderer;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    bool clockByCommands = false;
    bool drawOwed = true;  // commands' clock: what is on screen has changed since the last frame
    bool hidden = false;
    bool elsewhere = false;    // another tab plays (or this one is starting again): no frame, no input
    bool contextLost = false;  // nothing is drawn until the browser gives the context back
    bool touching = false;
    bool waiting = false;         // the screen's pictures are still on their way: the game is held
    bool firstFrameTold = false;  // the page has its time to the first drawn frame
    double lastMs = -1.0;
    engine::FrameClock clock;  // the desktop window's fixed steps and catch-up
    int pixelWidth = 1;
    int pixelHeight = 1;
    // the largest drawing buffer the GPU takes (MAX_RENDERBUFFER_SIZE, MAX_VIEWPORT_DIMS)
    int maxPixelWidth = 4096;
    int maxPixelHeight = 4096;
    bool fixedWindow = false;
    int windowWidth = 0;
    int windowHeight = 0;
    // figures of the last frame for the page's benchmark
    double lastFrameMs = 0.0;
    int lastSteps = 0;
    double lastWarmMs = 0.0;
    unsigned long long framesDrawn = 0;  // display frames drawn so far (the benchmark's first frame)
    std::size_t picturesToWarm = 0;
    // the answers handed to the page, one buffer each: an answer stays as it is until the same
    // function is called again, whatever else the page calls meanwhile (its callers copy it at
    // once: UTF8ToString, ccall's "string")
    std::string statsAnswer;
    std::string budgetAnswer;
    std::string commandAnswer;
    int adsShown[4] = {-1, -1, -1, -1};
};

WebGame* game = nullptr;

void showAds() {
    SimulatedAdService& ads = game->host->ads();
    const int now[4] = {ads.bannerVisible() ? 1 : 0, static_cast<int>(ads.fullScreen()),
                        ads.videoSecondsLeft(), ads.videoFinished() ? 1 : 0};
    if (std::equal(now, now + 4, game->adsShown)) return;
    std::copy(now, now + 4, game->adsShown);
    bw_show_ads(now[0], now[1], now[2], now[3]);
}

/// The protocol's questions (the sim's command table says which): they change nothing on screen.
bool asksOnly(const std::string& line) {
    const SimCommand* command = findSimCommand(line);
    return command && command->question;
}

void drawFrame(bool advance) {
    engine::Director* director = engine::Director::getInstance();
    if (game->contextLost) {
        // the game goes on unseen; the restored context is drawn on in full
        if (advance) game->host->step(nullptr);
        return;
    }
    game->drawOwed = false;
    emscripten_webgl_make_context_current(game->context);
    game->renderer->beginFrame(director->getWinSize(), game->pixelWidth, game->pixelHeight);
    if (advance && director->isAnimating()) {
        game->host->step(game->renderer.get());
    } else {
        // the game is stopped (in the background, under an ad) or its clock belongs to the
        // commands: the frame as it stands stays on screen
        if (advance) game->host->step(nullptr);
        director->drawScene(*game->renderer);
    }
    game->renderer->endFrame();
    ++game->framesDrawn;
}

EM_BOOL tick(double nowMs, void*) {
    if (!game || !game->host) return EM_TRUE;
    const double started = emscripten_get_now();
    const double step = GameHost::kFrame;
    if (game->lastMs < 0.0) {
        // one frame is owed at once, so the first is drawn without waiting a frame interval
        game->lastMs = nowMs;
        game->clock.start(step);
    }
    const double elapsed = (nowMs - game->lastMs) / 1000.0;
    game->lastMs = nowMs;
    if (game->elsewhere && !game->hidden) {
        // the game stands still; a new canvas size still gets the frame as it stands
        if (game->drawOwed && !game->contextLost) drawFrame(false);
        return EM_TRUE;
    }
    if (game->hidden || game->elsewhere) {
        game->clock.forgive();
        return EM_TRUE;
    }
    int steps = 0;
    if (game->waiting && !game->clockByCommands) {
        // held until the pictures are there: drawn again (unseen, under the page's bar) when a
        // package has come or the canvas changed, to see whether they are; the time held is not owed
        if (game->drawOwed) drawFrame(false);
        game->clock.forgive();
    } else if (game->clockByCommands) {
        // drawn when a command or a new canvas size asked for it: at most once a display frame,
        // however many commands came (a browser that draws every frame answers the tests slowly)
        if (game->drawOwed) drawFrame(false);
    } else {
        steps = game->clock.advance(elapsed, step);
        if (steps == 0) return EM_TRUE;
        for (int i = 0; i + 1 < steps; ++i) game->host->step(nullptr);
        drawFrame(true);
    }
    const bool waitingNow = !game->contextLost && game->renderer->picturesPending() > 0;
    if (waitingNow != game->waiting) {
        game->waiting = waitingNow;
        bw_waiting(waitingNow ? 1 : 0);
    }
    showAds();
    if (!game->waiting && !game->firstFrameTold) {
        game->firstFrameTold = true;
        bw_first_frame();
    }
    // what is left of the frame decodes pictures ahead of need, but not under a screen change,
    // whose frames draw two screens
    if (!game->contextLost && !engine::Director::getInstance()->isInTransition()) {
        const double warmStarted = emscripten_get_now();
        game->picturesToWarm = game->renderer->warmPictures(started, kFrameBudgetMs);
        game->lastWarmMs = emscripten_get_now() - warmStarted;
    }
    game->lastSteps = steps;
    game->lastFrameMs = emscripten_get_now() - started;
    return EM_TRUE;
}

EM_BOOL contextLost(int, const void*, void*) {
    game->contextLost = true;
    // true: the event's default is prevented, which asks the browser to restore the context
    return EM_TRUE;
}

EM_BOOL contextRestored(int, const void*, void*) {
    game->contextLost = false;
    emscripten_webgl_make_context_current(game->context);
    game->renderer->contextRestored();
    game->drawOwed = true;
    return EM_TRUE;
}

void usage() {
    std::fprintf(
        stderr,
        "brackenwade: page parameters: seed=N ads=manual|auto|interactive|video|off clock=frames|commands "
        "window=WxH storage=local|memory\n");
}

}  // namespace

extern "C" {

/// Lays the canvas out in a page of cssWidth x cssHeight CSS pixels at devicePixelRatio `dpr`:
/// the largest 5:3 box, centred, bars around it (or the fixed window=WxH size). The game's
/// window is the canvas in CSS pixels; its drawing buffer has dpr times as many pixels.
EMSCRIPTEN_KEEPALIVE void bw_layout(int cssWidth, int cssHeight, double dpr) {
    if (!game) return;
    engine::Letterbox box;
    if (game->fixedWindow) {
        box.width = game->windowWidth;
        box.height = game->windowHeight;
        box.x = std::max(0, (cssWidth - box.width) / 2);
        box.y = std::max(0, (cssHeight - box.height) / 2);
    } else {
        box = engine::Letterbox::fit(cssWidth, cssHeight);
    }
    if (box.width <= 0 || box.height <= 0) return;
    double ratio = dpr > 0.0 && dpr <= 8.0 ? dpr : 1.0;
    // never more pixels than the GPU can draw into: a big window on a dense screen is drawn a
    // little less sharp, at its full size on the page
    ratio = std::min({ratio, static_cast<double>(game->maxPixelWidth) / box.width,
                      static_cast<double>(game->maxPixelHeight) / box.height});
    game->pixelWidth = std::clamp(static_cast<int>(box.width * ratio + 0.5), 1, game->maxPixelWidth);
    game->pixelHeight = std::clamp(static_cast<int>(box.height * ratio + 0.5), 1, game->maxPixelHeight);
    bw_place_canvas(box.x, box.y, box.width, box.height, game->pixelWidth, game->pixelHeight);
    game->drawOwed = true;
    if (game->host) {
        engine::Director::getInstance()->setFrameSize(static_cast<float>(box.width),
                                                      static_cast<float>(box.height));
    }
}

/// The single touch: phase 0 began, 1 moved, 2 ended, 3 cancelled (the browser took the touch
/// over, for a scroll or a gesture of its own: no tap); canvas CSS pixels from its top-left
/// corner.
EMSCRIPTEN_KEEPALIVE void bw_pointer(int phase, float x, float y) {
    if (!game || !game->host || game->hidden || game->elsewhere) return;
    engine::Director* director = engine::Director::getInstance();
    using Phase = engine::EventDispatcher::Phase;
    if (phase == 0) {
        if (game->touching) return;
        game->touching = true;
        director->queueTouch(Phase::Began, {x, y});
    } else if (phase == 1) {
        if (game->touching) director->queueTouch(Phase::Moved, {x, y});
    } else if (game->touching) {
        game->touching = false;
        director->queueTouch(phase == 3 ? Phase::Cancelled : Phase::Ended, {x, y});
    }
}

/// A key released (6 is the back key, 7 Escape).
EMSCRIPTEN_KEEPALIVE void bw_key(int code) {
    if (game && game->host && !game->hidden && !game->elsewhere)
        engine::Director::getInstance()->queueKeyReleased(code);
}

/// The page was hidden (1) or shown again (0).
EMSCRIPTEN_KEEPALIVE void bw_visibility(int hidden) {
    if (!game || !game->host) return;
    if (game->elsewhere) {
        // the game stays stopped; a shown tab draws it as it stands
        game->hidden = hidden != 0;
        game->drawOwed = true;
        return;
    }
    game->hidden = hidden != 0;
    game->touching = false;
    if (game->hidden) {
        game->host->background();
        // what was written so far is kept, whatever happens to the hidden tab
        game->host->settings().flush();
    } else {
        game->host->foreground();
        // time away is not owed: the next display frame starts the clock afresh
        game->lastMs = -1.0;
    }
}

/// Another tab takes the game over: what was written is stored, and from now on this tab runs
/// no frame, takes no input and makes no sound (the page offers to play here again, which
/// starts it afresh). Returns whether the store took the last writes.
EMSCRIPTEN_KEEPALIVE int bw_play_elsewhere() {
    if (!game || !game->host) return 1;
    game->host->background();
    game->elsewhere = true;
    game->touching = false;
    // the music would loop on (the background only stops the clock), over the tab that plays now
    engine::Audio& audio = engine::Director::getInstance()->audio();
    audio.stopBackgroundMusic();
    audio.stopAllEffects();
    return game->host->settings().flush() ? 1 : 0;
}

/// Replaces the stored progress with a checked progress file's values, one "KEY VALUE" line
/// each (true, false or a 32-bit integer), through the game's store. Returns "" once they are
/// stored, the game stopped until the page starts again, or what went wrong (nothing changed).
EMSCRIPTEN_KEEPALIVE const char* bw_replace_progress(const char* lines) {
    if (!game || !game->host) return "the game is not running";
    auto* store = dynamic_cast<engine::WebSettingsStore*>(&game->host->settings());
    if (!store) return "this page keeps no stored progress";
    std::map<std::string, std::string> values;
    std::istringstream in(lines ? lines : "");
    std::string key, value;
    while (in >> key >> value) {
        if (value != "true" && value != "false") {
            char* end = nullptr;
            const long long n = std::strtoll(value.c_str(), &end, 10);
            if (*end != '\0' || n < INT_MIN || n > INT_MAX)
                return "a value that is neither a bool nor a whole number";
        }
        values[key] = value;
    }
    // no frame runs from here on, so nothing the running game does can write over the file
    game->host->background();
    if (!store->replaceAll(values)) {
        game->host->foreground();
        return "this browser keeps no stored progress (storage is switched off or full)";
    }
    game->elsewhere = true;
    return "";
}

/// The player let a damaged stored item go (the page saved it as a file): the game's progress
/// is stored over it now.
EMSCRIPTEN_KEEPALIVE void bw_storage_release() {
    if (!game || !game->host) return;
    auto* store = dynamic_cast<engine::WebSettingsStore*>(&game->host->settings());
    if (!store) return;
    store->releaseDamaged();
    store->flush();
}

/// The copy of a damaged stored item did not land after all (the item is still in place): the
/// store writes nothing over it until the player chooses.
EMSCRIPTEN_KEEPALIVE void bw_storage_hold() {
    if (!game || !game->host) return;
    if (auto* store = dynamic_cast<engine::WebSettingsStore*>(&game->host->settings())) store->holdDamaged();
}

/// The player closed the full-screen ad (its close button, or the back key on it).
EMSCRIPTEN_KEEPALIVE void bw_ads_close() {
    if (!game || !game->host) return;
    game->host->ads().closeFullScreen();
}

/// The page wrote another asset package into the asset folder.
EMSCRIPTEN_KEEPALIVE void bw_assets_arrived() {
    if (!game || !game->renderer) return;
    game->assets->filesArrived();
    game->renderer->picturesArrived();
    game->drawOwed = true;
}

/// The browser has started sound (after the first touch).
EMSCRIPTEN_KEEPALIVE void bw_audio_unlocked() {}

/// Milliseconds of wasm time of the last frame and the frame's steps and draw calls, as JSON;
/// valid until the next bw_frame_stats call.
EMSCRIPTEN_KEEPALIVE const char* bw_frame_stats() {
    if (!game || !game->renderer) return "{}";
    const engine::WebGlRenderer& r = *game->renderer;
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "{\"wasmMs\":%.3f,\"steps\":%d,\"drawCalls\":%d,\"decodeMs\":%.3f,\"uploadMs\":%.3f,"
                  "\"picturesLoaded\":%d,\"warmMs\":%.3f,\"picturesToWarm\":%zu,\"textureBytes\":%zu,"
                  "\"textureBytesPeak\":%zu,\"textureBudget\":%zu,\"picturesEvicted\":%d,"
                  "\"framesDrawn\":%llu,\"contextLost\":%s}",
                  game->lastFrameMs, game->lastSteps, r.drawCalls(), r.decodeMs(), r.uploadMs(),
                  r.picturesLoaded(), game->lastWarmMs, game->picturesToWarm, r.textureBytes(),
                  r.textureBytesPeak(), r.textureBudget(), r.picturesEvicted(), game->framesDrawn,
                  game->contextLost ? "true" : "false");
    game->statsAnswer = buf;
    return game->statsAnswer.c_str();
}

/// Sets the renderer's texture budget in bytes when `bytes` > 0 (a test's way to see pictures
/// let go and come back); answers the budget and the last pictures let go, as JSON, valid until
/// the next bw_texture_budget call.
EMSCRIPTEN_KEEPALIVE const char* bw_texture_budget(double bytes) {
    if (!game || !game->renderer) return "{}";
    engine::WebGlRenderer& r = *game->renderer;
    // at most 1 GB: a wider number would not fit the cast (NaN is no budget either)
    if (bytes > 0.0) r.setTextureBudget(static_cast<std::size_t>(std::min(bytes, 1e9)));
    // picture names are the packaged files': letters, digits, '_' and '.'
    std::string& out = game->budgetAnswer;
    out = "{\"budget\":" + std::to_string(r.textureBudget()) + ",\"evicted\":[";
    for (std::size_t i = 0; i < r.recentlyEvicted().size(); ++i)
        out += (i ? ",\"" : "\"") + r.recentlyEvicted()[i] + "\"";
    out += "]}";
    return out.c_str();
}

/// One line of the sim's protocol; returns its one-line JSON answer, valid until the next
/// bw_command call.
EMSCRIPTEN_KEEPALIVE const char* bw_command(const char* line) {
    if (!game || !game->host) return "{\"ok\":false,\"error\":\"the game is not running\"}";
    bool quit = false;
    std::string text = line ? line : "";
    if (!text.empty() && text.back() == '\r') text.pop_back();
    game->commandAnswer = runCommand(*game->host, text, quit);
    // a protocol step changes what is on screen: shown at the next display frame (the
    // questions change nothing)
    if (game->clockByCommands && !asksOnly(text)) game->drawOwed = true;
    showAds();
    if (quit) game->host->settings().flush();
    return game->commandAnswer.c_str();
}

}  // extern "C"

// This host hands its own store and assets to its GameHost.
std::shared_ptr<engine::SettingsStore> GameHostDefaults::settings(const std::string&) {
    return std::make_shared<engine::MemorySettingsStore>();
}

std::shared_ptr<engine::AssetSource> GameHostDefaults::assets(const std::string&) {
    return nullptr;
}

int main(int argc, char** argv) {
    GameHostOptions options;
    // a player's page: the rewarded video (the way to earn bombs) but no stand-in banner or
    // interstitial; ads=interactive shows every one
    options.adsMode = "video";
    bool memoryStore = false;
    auto* g = new WebGame;
    game = g;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const std::string value = argv[i + 1];
        if (key == "seed") {
            if (!parseSeed(value, options.seed))
                std::fprintf(stderr, "brackenwade: seed must be 0 to 4294967295\n");
        } else if (key == "ads") {
            SimulatedAdService::Mode mode;
            if (value.empty()) {
                // a bare ?ads= (as the desktop's --ads): every stand-in ad
                options.adsMode = "interactive";
            } else if (SimulatedAdService::parseMode(value, mode)) {
                options.adsMode = value;
            } else {
                std::fprintf(stderr, "brackenwade: ads must be manual, auto, interactive, video or off\n");
            }
        } else if (key == "clock") {
            g->clockByCommands = value == "commands";
        } else if (key == "window") {
            if (parseWindowSize(value, g->windowWidth, g->windowHeight)) {
                g->fixedWindow = true;
            } else {
                std::fprintf(stderr, "brackenwade: window needs WIDTHxHEIGHT, got %s\n", value.c_str());
            }
        } else if (key == "storage") {
            memoryStore = value == "memory";
        } else {
            usage();
        }
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_FALSE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;
    // the page's tests read the canvas between frames
    attributes.preserveDrawingBuffer = EM_TRUE;
    attributes.majorVersion = 1;
    g->context = emscripten_webgl_create_context("#canvas", &attributes);
    if (g->context <= 0) {
        std::fprintf(stderr, "brackenwade: this browser gives no WebGL\n");
        bw_start_failed("webgl");
        return 1;
    }
    emscripten_webgl_make_context_current(g->context);
    {
        GLint renderbuffer = 0;
        GLint viewport[2] = {0, 0};
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
        // a GPU that answers nothing keeps the limit every WebGL implementation offers
        if (renderbuffer > 0) {
            g->maxPixelWidth = std::min(renderbuffer, viewport[0] > 0 ? viewport[0] : renderbuffer);
            g->maxPixelHeight = std::min(renderbuffer, viewport[1] > 0 ? viewport[1] : renderbuffer);
        }
    }
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, contextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, contextRestored);

    g->assets = std::make_shared<engine::WebAssets>(kAssetFolder, kAssetIndex);
    g->audio = std::make_unique<engine::WebAudio>(*g->assets);
    g->renderer = std::make_unique<engine::WebGlRenderer>(*g->assets);
    // the page's storage, whose store tells the console itself, once, about a damaged item kept
    // aside or storage it cannot use
    if (memoryStore) {
        options.settings = std::make_shared<engine::MemorySettingsStore>();
    } else {
        options.settings =
            std::make_shared<engine::WebSettingsStore>(engine::browserStorage(), engine::browserStorageFault);
    }
    options.assets = kAssetFolder;
    options.assetSource = g->assets;
    options.audioOut = g->audio.get();
    options.urlsOut = &g->urls;
    // the first layout before the game starts: its window is the canvas
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size("#page", &cssWidth, &cssHeight);
    if (g->fixedWindow) {
        options.windowWidth = g->windowWidth;
        options.windowHeight = g->windowHeight;
    } else {
        const engine::Letterbox box =
            engine::Letterbox::fit(static_cast<int>(cssWidth), static_cast<int>(cssHeight));
        options.windowWidth = std::max(1, box.width);
        options.windowHeight = std::max(1, box.height);
    }
    g->host = std::make_unique<GameHost>(options);
    for (const std::string& e : g->host->configErrors()) std::fprintf(stderr, "brackenwade: %s\n", e.c_str());
    bw_layout(static_cast<int>(cssWidth), static_cast<int>(cssHeight), emscripten_get_device_pixel_ratio());
    emscripten_request_animation_frame_loop(tick, nullptr);
    return 0;
}
