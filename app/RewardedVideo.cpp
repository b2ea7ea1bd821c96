#include "app/RewardedVideo.hpp"

#include <utility>

#include "app/GameState.hpp"
#include "app/Layout.hpp"

namespace {

bool g_pending = false;
const void* g_level = nullptr;
std::function<bool()> g_watching;

bool watched() {
    return g_watching && g_watching();
}

}  // namespace

void RewardedVideo::requested(const void* level, std::function<bool()> watching) {
    g_pending = true;
    g_level = level;
    g_watching = std::move(watching);
}

void RewardedVideo::rewarded() {
    if (!g_pending) return;  // a reward for no video, or one already granted
    g_pending = false;
    // stored at once, and flushed: a level left meanwhile or a killed app loses nothing
    addToStoredInt("globleBomb", kBombs);
    if (!watched()) isVideoRunning = false;
}

void RewardedVideo::closed() {
    // a watching poll may still see a reward that comes before its next frame
    if (g_pending && !watched()) g_pending = false;
}

void RewardedVideo::refused() {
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
    } else if (flgAds == 2) {
        g_pending = false;
    }
}

bool RewardedVideo::pending() {
    return g_pending;
}

void RewardedVideo::reset() {
    g_pending = false;
    g_level = nullptr;
    g_watching = nullptr;
}
