#pragma once
#include <string>

#include "engine/services/AssetSource.hpp"
#include "engine/services/Audio.hpp"

namespace engine {

/// Sound through the page's Web Audio: one music track (looping or not) and any number of
/// effects (loop, pitch as playback rate, pan, gain), with music and effect volumes. Files are
/// read from the packaged assets and decoded by the browser once each. Browsers start sound
/// only after the player's first touch: until then nothing is heard, and music asked for
/// before it starts then (effects asked for before it are dropped). Volumes are clamped to
/// 0-1. Non-copyable.
class WebAudio : public Audio {
public:
    /// `assets` is not owned and must outlive the audio.
    explicit WebAudio(AssetSource& assets);
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return m_musicVolume; }
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return m_effectsVolume; }

private:
    AssetSource& m_assets;
    float m_musicVolume = 1.f;
    float m_effectsVolume = 1.f;
    unsigned m_nextId = 1;
};

}  // namespace engine
