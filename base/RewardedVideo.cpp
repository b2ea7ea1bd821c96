#include "base/RewardedVideo.hpp"

#include <utility>

#include "base/GameState.hpp"
#include "base/StoredProgress.hpp"

namespace {

bool g_pending = false;
bool g_presented = false;  // on screen since it was asked for
bool g_ended = false;      // closed while a level watched, and not yet read by its poll
const void* g_level = nullptr;
std::function<bool()> g_watching;

bool watched() {
    return g_watching && g_watching();
}

void end() {
    if (!g_pending) return;
    // a watching poll may still see a reward that comes before its next frame
    if (watched()) {
        g_ended = true;
    } else {
        g_pending = false;
    }
}

}  // namespace

void RewardedVideo::requested(const void* level, std::function<bool()> watching) {
    g_pending = true;
    g_presented = false;
    g_ended = false;
    g_level = level;
    g_watching = std::move(watching);
}

void RewardedVideo::presented() {
    if (g_pending) g_presented = true;
}

void RewardedVideo::rewarded() {
    if (!g_pending) return;  // a reward for no video, or one already granted
    g_pending = false;
    // stored at once, and flushed: a level left meanwhile or a killed app loses nothing
    addToStoredInt("globleBomb", kBombs);
    if (!watched()) isVideoRunning = false;
}

void RewardedVideo::dismissed() {
    end();
}

void RewardedVideo::failedToLoad() {
    if (!g_presented) end();
}

void RewardedVideo::refused() {
    // a load failure read while the video is on screen was the next ad's: its reward may follow
    if (g_presented && !g_ended) return;
    g_pending = false;
}

void RewardedVideo::stopWatching(const void* level) {
    if (!level || level != g_level) return;
    g_level = nullptr;
    g_watching = nullptr;
    if (isVideoRunning) {
        // granted when it came; only the popup is dropped
        isVideoRunning = false;
        flgAds = 0;
    } else if (g_ended) {
        g_pending = false;
    }
}

bool RewardedVideo::pending() {
    return g_pending;
}

void RewardedVideo::reset() {
    g_pending = false;
    g_presented = false;
    g_ended = false;
    g_level = nullptr;
    g_watching = nullptr;
}
