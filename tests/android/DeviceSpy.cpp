/*
 * Interposes on six SDL calls, keeping books on textures, frames and resets, then passes each call
 * on to the real function. The wrappers write the shared state under one mutex, and the query
 * functions copy it out under the same mutex for another thread. A reset event opens a record that
 * texture draws add to and the next present closes. A test can also freeze one present: arm the
 * hold, wait until it is reached, release it, then ask how it ended.
 */
#include "tests/android/DeviceSpy.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

extern "C" {
SDL_Texture* __real_SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface);
void __real_SDL_DestroyTexture(SDL_Texture* texture);
int __real_SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                              int numVertices, const int* indices, int numIndices);
void __real_SDL_RenderPresent(SDL_Renderer* renderer);
int __real_SDL_PollEvent(SDL_Event* event);
void __real_SDL_DestroyRenderer(SDL_Renderer* renderer);
}

namespace spy {

namespace {

std::mutex g_mutex;
std::condition_variable g_changed;
std::set<SDL_Texture*> g_live;
// The textures alive at the last reset. One created afterwards is not in here, so drawing it does
// not count as stale.
std::set<SDL_Texture*> g_stale;
std::set<SDL_Texture*> g_drawnThisFrame;
long g_frames = 0;
Frame g_last;
int g_resets = 0;
// True from a reset until the next present has filled in `after`.
bool g_awaitingAfter = false;
Reset g_reset;
// Stays -1 until a renderer is destroyed, which tells "not yet" apart from "no textures left".
int g_liveAtRendererEnd = -1;
bool g_ttfAtRendererEnd = false;
bool g_holdArmed = false;
bool g_holding = false;
bool g_leave = false;
bool g_leftInTime = false;

// on SDL's thread: the lost context leaves every texture empty
void emptyEveryTexture() {
    // The caller must already hold g_mutex. It is not recursive, so locking it here again would
    // deadlock.
    for (SDL_Texture* texture : g_live) {
        Uint32 format = 0;
        int w = 0, h = 0;
        if (SDL_QueryTexture(texture, &format, nullptr, &w, &h) != 0 || w <= 0 || h <= 0) continue;
        // A 64 x 32 texture at 4 bytes a pixel gives a pitch of 256 and a buffer of 8192 bytes.
        const int pitch = w * SDL_BYTESPERPIXEL(format);
        std::vector<unsigned char> zeros(static_cast<std::size_t>(pitch) * h, 0);
        SDL_UpdateTexture(texture, nullptr, zeros.data(), pitch);
    }
}

Frame readFrame(SDL_Renderer* renderer) {
    Frame frame;
    // the whole output, not the letterbox's viewport
    SDL_RenderSetScale(renderer, 1.f, 1.f);
    SDL_RenderSetViewport(renderer, nullptr);
    SDL_GetRendererOutputSize(renderer, &frame.width, &frame.height);
    frame.pixels.assign(static_cast<std::size_t>(frame.width) * frame.height, 0);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, frame.pixels.data(), frame.width * 4);
    return frame;
}

}  // namespace

long framesShown() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_frames;
}
Frame lastFrame() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_last;
}
int resetsDelivered() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_resets;
}
bool resetDone() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The count is needed as well, because g_awaitingAfter is also false before any reset.
    return g_resets > 0 && !g_awaitingAfter;
}
Reset lastReset() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_reset;
}
int liveTextures() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return static_cast<int>(g_live.size());
}
int liveTexturesAtRendererEnd() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_liveAtRendererEnd;
}
bool ttfUpAtRendererEnd() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_ttfAtRendererEnd;
}

// Clears what an earlier hold left behind; an old g_leave would let the new hold go at once.
void armPresentHold() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_holdArmed = true;
    g_holding = false;
    g_leave = false;
    g_leftInTime = false;
}
bool waitForPresentHold(double seconds) {
    std::unique_lock<std::mutex> lock(g_mutex);
    // Returns true at once if the present is already held, and false when the time runs out first.
    return g_changed.wait_for(lock, std::chrono::duration<double>(seconds), [] { return g_holding; });
}
void leavePresent() {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The flag stays set until the next arming, so a release that comes before the present starts
    // waiting still counts.
    g_leave = true;
    g_changed.notify_all();
}
bool presentLeftInTime() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_leftInTime;
}

}  // namespace spy

using namespace spy;

extern "C" {

SDL_Texture* __wrap_SDL_CreateTextureFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Texture* texture = __real_SDL_CreateTextureFromSurface(renderer, surface);
    if (texture) {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_live.insert(texture);
    }
    return texture;
}

void __wrap_SDL_DestroyTexture(SDL_Texture* texture) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Forgotten before SDL frees it, so a new texture at the same address cannot be taken for
        // a stale one.
        g_live.erase(texture);
        g_stale.erase(texture);
        g_drawnThisFrame.erase(texture);
    }
    __real_SDL_DestroyTexture(texture);
}

int __wrap_SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                              int numVertices, const int* indices, int numIndices) {
    if (texture) {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_drawnThisFrame.insert(texture);
        // Counts draws, not textures: one stale texture drawn twice adds 2.
        if (g_awaitingAfter && g_stale.count(texture)) ++g_reset.staleDraws;
    }
    return __real_SDL_RenderGeometry(renderer, texture, vertices, numVertices, indices, numIndices);
}

void __wrap_SDL_RenderPresent(SDL_Renderer* renderer) {
    // Read before the real present, since SDL leaves the back buffer's contents undefined after
    // it.
    Frame frame = readFrame(renderer);
    {
        std::unique_lock<std::mutex> lock(g_mutex);
        ++g_frames;
        if (g_awaitingAfter) {
            g_reset.after = frame;
            g_reset.texturesDrawnAfter = static_cast<int>(g_drawnThisFrame.size());
            g_awaitingAfter = false;
        }
        g_drawnThisFrame.clear();
        g_last = std::move(frame);
        if (g_holdArmed) {
            // Disarmed here, so one arming holds one present.
            g_holdArmed = false;
            g_holding = true;
            g_changed.notify_all();
            // Waiting releases g_mutex, so leavePresent() and the queries can run meanwhile. The
            // result is g_leave's value at the end, hence false after a timeout.
            g_leftInTime = g_changed.wait_for(lock, std::chrono::seconds(10), [] { return g_leave; });
            g_holding = false;
        }
    }
    __real_SDL_RenderPresent(renderer);
    SDL_Delay(4);  // vsync's wait, short
}

int __wrap_SDL_PollEvent(SDL_Event* event) {
    const int got = __real_SDL_PollEvent(event);
    if (got && (event->type == SDL_RENDER_DEVICE_RESET || event->type == SDL_RENDER_TARGETS_RESET)) {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Done before the event is returned, so the loop's own reset handling already meets
        // emptied textures.
        emptyEveryTexture();
        g_stale = g_live;
        g_reset = Reset{};
        g_reset.before = g_last;
        g_reset.texturesLost = static_cast<int>(g_live.size());
        // Drops draws made earlier in the unfinished frame, so texturesDrawnAfter counts from the
        // reset on.
        g_drawnThisFrame.clear();
        g_awaitingAfter = true;
        ++g_resets;
    }
    return got;
}

void __wrap_SDL_DestroyRenderer(SDL_Renderer* renderer) {
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Counted before the real call, because SDL frees a renderer's remaining textures along
        // with it.
        g_liveAtRendererEnd = static_cast<int>(g_live.size());
        g_ttfAtRendererEnd = TTF_WasInit() > 0;
    }
    __real_SDL_DestroyRenderer(renderer);
}

}  // extern "C"
