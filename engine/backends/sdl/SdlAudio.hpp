#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/services/AssetSource.hpp"
#include "engine/services/Audio.hpp"

typedef struct _Mix_Music Mix_Music;
struct Mix_Chunk;

namespace engine {

/// Music and effects through SDL2_mixer. Music is streamed from its file; effects are
/// loaded once per file and mixed on their own channels. A file that cannot be loaded plays
/// nothing; without an audio device every call is a silent no-op. Pitch is not applied.
/// Non-copyable.
class SdlAudio : public Audio {
public:
    /// Opens the default audio device; sound files come from `assets` (not owned).
    explicit SdlAudio(AssetSource& assets);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    /// False when no audio device could be opened (then nothing is ever heard).
    bool isOpen() const { return m_open; }

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return m_musicVolume; }
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.f, float pan = 0.f,
                        float gain = 1.f) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return m_effectsVolume; }

private:
    Mix_Chunk* effect(const std::string& file);
    void applyChannelVolume(int channel);

    AssetSource& m_assets;
    bool m_subsystem = false;  // SDL's audio subsystem and the mixer's decoders are ours to stop
    bool m_open = false;
    Mix_Music* m_music = nullptr;
    float m_musicVolume = 1.f;
    float m_effectsVolume = 1.f;
    std::unordered_map<std::string, Mix_Chunk*> m_effects;
    std::vector<float> m_channelGain;
    unsigned m_nextId = 1;
};

}  // namespace engine
