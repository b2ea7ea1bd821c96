// The device parts of the host's tests: no sound device and no browser. Calls are recorded
// and go nowhere; the audio focus is remembered for silentSoundHeld().
#include "tests/android/SilentDeviceParts.hpp"

#include <atomic>
#include <memory>

#include "platform/android/AndroidGame.hpp"

namespace {
std::atomic<bool> g_held{false};
}  // namespace

bool silentSoundHeld() {
    return g_held;
}

DeviceParts makeDeviceParts(engine::AssetSource&) {
    DeviceParts parts;
    parts.audio = std::make_unique<engine::RecordingAudio>();
    parts.urls = std::make_unique<engine::RecordingUrlOpener>();
    parts.holdSound = [](bool held) { g_held = held; };
    return parts;
}
