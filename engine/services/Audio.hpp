#pragma once
#include <string>
#include <vector>

namespace engine {

/// Background music and one-shot effects. A missing file plays nothing.
class Audio {
public:
    virtual ~Audio() = default;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    /// 0 to 1.
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;
    /// Returns an effect id (0 when nothing plays).
    virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.f,
                                float pan = 0.f, float gain = 1.f) = 0;
    virtual void stopAllEffects() = 0;
    /// 0 to 1.
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
};

/// Records every call in order as one line of text each, e.g.
/// `playEffect Button Tap.wav loop=0 pitch=1 pan=0 gain=1`, `setEffectsVolume 0`.
class RecordingAudio : public Audio {
public:
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return m_musicVolume; }
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan,
                        float gain) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return m_effectsVolume; }

    const std::vector<std::string>& calls() const { return m_calls; }
    /// Returns the calls since the last take and forgets them.
    std::vector<std::string> takeCalls();
    const std::string& currentMusic() const { return m_music; }

private:
    std::vector<std::string> m_calls;
    std::string m_music;
    float m_musicVolume = 1.f;
    float m_effectsVolume = 1.f;
    unsigned m_nextId = 1;
};

}  // namespace engine
