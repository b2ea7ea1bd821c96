/*
 * Plays one piece of music and up to kChannels overlapping effects through SDL_mixer. The
 * constructor records in m_subsystem and m_open how far start-up got; the playing calls return
 * early unless m_open is set, and the destructor undoes just the stages reached. Volumes are
 * stored even without a device, so the getters still report what was set. An effect's loudness is
 * the shared effects volume times the gain kept for its channel.
 */
#include "engine/backends/sdl/SdlAudio.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/services/AssetFile.hpp"

namespace engine {

namespace {

constexpr int kChannels = 16;

// Maps 0..1 to the mixer's 0..128: 0.5 gives 64, and values outside the range are clamped first.
int mixerVolume(float unit) {
    return static_cast<int>(std::lround(std::clamp(unit, 0.f, 1.f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudio::SdlAudio(AssetSource& assets) : m_assets(assets) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    // Without a device the subsystem stays up until the destructor: shutting it down waits for
    // the driver's device-watching thread (a tenth of a second with ALSA), which start-up
    // should not pay.
    m_subsystem = true;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return;
    m_open = true;
    Mix_AllocateChannels(kChannels);
    m_channelGain.assign(kChannels, 1.f);
    Mix_VolumeMusic(mixerVolume(m_musicVolume));
}

SdlAudio::~SdlAudio() {
    if (m_open) {
        // Playback stops before the music and chunks are freed, and both are freed while the mixer
        // is still open.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        if (m_music) Mix_FreeMusic(m_music);
        for (auto& entry : m_effects) {
            if (entry.second) Mix_FreeChunk(entry.second);
        }
        Mix_CloseAudio();
    }
    if (!m_subsystem) return;
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::playBackgroundMusic(const std::string& file, bool loop) {
    if (!m_open) return;
    stopBackgroundMusic();
    const std::string full = m_assets.path(file);
    m_music = isReadableAssetFile(full) ? Mix_LoadMUS(full.c_str()) : nullptr;
    if (!m_music) return;
    // 1 plays the piece once, -1 for ever
    Mix_PlayMusic(m_music, loop ? -1 : 1);
    Mix_VolumeMusic(mixerVolume(m_musicVolume));
}

void SdlAudio::stopBackgroundMusic() {
    if (!m_open) return;
    Mix_HaltMusic();
    if (m_music) Mix_FreeMusic(m_music);
    m_music = nullptr;
}

void SdlAudio::setBackgroundMusicVolume(float volume) {
    m_musicVolume = std::clamp(volume, 0.f, 1.f);
    if (m_open) Mix_VolumeMusic(mixerVolume(m_musicVolume));
}

// The map owns each chunk until the destructor, so a chunk stays valid while channels play it, and
// several channels can share one.
Mix_Chunk* SdlAudio::effect(const std::string& file) {
    auto found = m_effects.find(file);
    if (found != m_effects.end()) return found->second;
    // a file that failed stays remembered as missing: no retry on every tap
    const std::string full = m_assets.path(file);
    Mix_Chunk* chunk = isReadableAssetFile(full) ? Mix_LoadWAV(full.c_str()) : nullptr;
    m_effects.emplace(file, chunk);
    return chunk;
}

void SdlAudio::applyChannelVolume(int channel) {
    Mix_Volume(channel, mixerVolume(m_effectsVolume * m_channelGain[static_cast<std::size_t>(channel)]));
}

unsigned SdlAudio::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan, float gain) {
    if (!m_open) return 0;
    Mix_Chunk* chunk = effect(file);
    if (!chunk) return 0;
    // Channel -1 asks for a free one, and the call returns -1 when all are busy, so the new effect
    // is dropped. The last argument counts extra repeats: 0 plays once, unlike the 1 used for
    // music.
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(m_channelGain.size())) {
        if (channel >= 0) Mix_HaltChannel(channel);
        return 0;
    }
    m_channelGain[static_cast<std::size_t>(channel)] = std::clamp(gain, 0.f, 1.f);
    applyChannelVolume(channel);
    // Panning only lowers the far side: 0 gives 255 and 255, 0.5 gives left 128 and right 255, -1
    // silences the right.
    const float p = std::clamp(pan, -1.f, 1.f);
    const auto left = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f - p)));
    const auto right = static_cast<Uint8>(std::lround(255.f * std::min(1.f, 1.f + p)));
    Mix_SetPanning(channel, left, right);
    // Ids start at 1 because 0 tells the caller that nothing was started.
    return m_nextId++;
}

void SdlAudio::stopAllEffects() {
    if (m_open) Mix_HaltChannel(-1);
}

void SdlAudio::setEffectsVolume(float volume) {
    m_effectsVolume = std::clamp(volume, 0.f, 1.f);
    if (!m_open) return;
    // Effects already playing follow the new volume too, each keeping its own gain.
    for (int channel = 0; channel < static_cast<int>(m_channelGain.size()); ++channel)
        applyChannelVolume(channel);
}

}  // namespace engine
