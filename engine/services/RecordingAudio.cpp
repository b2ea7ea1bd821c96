/*
 * Stands in for an audio player by logging calls as text instead of making sound. Each playback or
 * volume call appends one line to m_calls, and some also update the music name or volumes that the
 * getters return; takeCalls hands over the log.
 */
#include <algorithm>
#include <cstdio>

#include "engine/services/Audio.hpp"

namespace engine {

namespace {

std::string number(float v) {
    char buf[32];
    // %g drops trailing zeros, so 1.0 is logged as 1 and 0.5 as 0.5.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

float clampVolume(float v) {
    // 1.5 becomes 1 and -0.2 becomes 0.
    return std::min(1.f, std::max(0.f, v));
}

}  // namespace

void RecordingAudio::playBackgroundMusic(const std::string& file, bool loop) {
    m_music = file;
    m_calls.push_back("playBackgroundMusic " + file + " loop=" + (loop ? "1" : "0"));
}

void RecordingAudio::stopBackgroundMusic() {
    m_music.clear();
    m_calls.push_back("stopBackgroundMusic");
}

// the call is recorded as given; the stored volume is clamped like a real mixer's
void RecordingAudio::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampVolume(volume);
    m_calls.push_back("setBackgroundMusicVolume " + number(volume));
}

unsigned RecordingAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    m_calls.push_back("playEffect " + file + " loop=" + (loop ? "1" : "0") + " pitch=" + number(pitch) +
                      " pan=" + number(pan) + " gain=" + number(gain));
    // Ids start at 1, since 0 means that nothing plays.
    return m_nextId++;
}

void RecordingAudio::stopAllEffects() {
    m_calls.push_back("stopAllEffects");
}

void RecordingAudio::setEffectsVolume(float volume) {
    m_effectsVolume = clampVolume(volume);
    m_calls.push_back("setEffectsVolume " + number(volume));
}

std::vector<std::string> RecordingAudio::takeCalls() {
    std::vector<std::string> taken;
    // The swap empties the log without copying; volumes, current music and the next id carry on.
    taken.swap(m_calls);
    return taken;
}

}  // namespace engine
