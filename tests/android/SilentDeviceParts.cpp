// The device parts of the host JVM's test library: no sound device and no browser. Calls are
// recorded and go nowhere.
#include <memory>

#include "platform/android/AndroidGame.hpp"

DeviceParts makeDeviceParts(engine::AssetSource&) {
    DeviceParts parts;
    parts.audio = std::make_unique<engine::RecordingAudio>();
    parts.urls = std::make_unique<engine::RecordingUrlOpener>();
    return parts;
}
