// SDL2_mixer audio on SDL's dummy audio device: what plays, on which volume, and silence
// when a file or the device is missing.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/backends/sdl/SdlAudio.hpp"
#include "engine/services/HeadlessAssets.hpp"

using namespace engine;

namespace {

// Low byte first, as WAV files require, whatever the host's byte order: 0x1234 is written as 34
// 12.
void put16(std::string& s, std::uint16_t v) {
    s += static_cast<char>(v & 0xff);
    s += static_cast<char>(v >> 8);
}

// Low half first, which keeps all four bytes little-endian.
void put32(std::string& s, std::uint32_t v) {
    put16(s, static_cast<std::uint16_t>(v & 0xffff));
    put16(s, static_cast<std::uint16_t>(v >> 16));
}

// A mono 16-bit 22050 Hz tone of `seconds`.
void writeWav(const std::string& path, double seconds) {
    const std::uint32_t rate = 22050;
    const auto samples = static_cast<std::uint32_t>(rate * seconds);
    std::string s = "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36, plus two bytes a sample. Three seconds are 66150 samples, so
    // 132300 bytes of data.
    put32(s, 36 + samples * 2);
    s += "WAVEfmt ";
    // The format chunk's 16 bytes follow: PCM (1), one channel, the sample rate, bytes a second,
    // bytes a frame, bits a sample. Their order and widths are fixed by the format.
    put32(s, 16);
    put16(s, 1);
    put16(s, 1);
    put32(s, rate);
    put32(s, rate * 2);
    put16(s, 2);
    put16(s, 16);
    s += "data";
    put32(s, samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // Goes through a signed 16-bit value first, because converting a negative double straight
        // to an unsigned type is undefined.
        put16(s, static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.1))));
    }
    std::ofstream(path, std::ios::binary) << s;
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "bw-audio-XXXXXX").string();
        // mkdtemp needs a writable buffer ending in XXXXXX and puts the real name into it, so
        // `pattern` is the folder's path only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        // Long enough that a sound is still playing when the checks after it run.
        writeWav(m_folder + "/tone.wav", 3.0);
        m_assets = std::make_unique<HeadlessAssets>(m_folder);
    }
    void TearDown() override {
        // The assets read from the folder, so they go before it does. Each test's SdlAudio is a
        // local and is already destroyed by now.
        m_assets.reset();
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing out of TearDown.
        std::filesystem::remove_all(m_folder, ec);
    }
    std::string m_folder;
    std::unique_ptr<HeadlessAssets> m_assets;
};

TEST_F(SdlAudioTest, EffectsPlayOnTheirOwnChannelsUntilStopped) {
    SdlAudio audio(*m_assets);
    ASSERT_TRUE(audio.isOpen()) << "the dummy audio driver should open";
    // An id of 0 means nothing was started.
    EXPECT_EQ(audio.playEffect("no such sound.wav"), 0u);
    // Channel -1 asks for the number of channels playing, not for one channel.
    EXPECT_EQ(Mix_Playing(-1), 0);
    const unsigned first = audio.playEffect("tone.wav");
    const unsigned second = audio.playEffect("tone.wav");
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(Mix_Playing(-1), 2);
    audio.stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

struct VolumeCase {
    float effectsVolume;
    float gain;
    int channelVolume;  // of 128
};

class SdlAudioVolumeTest : public SdlAudioTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(SdlAudioVolumeTest, EffectsVolumeScalesEveryChannel) {
    const VolumeCase& c = GetParam();
    SdlAudio audio(*m_assets);
    ASSERT_TRUE(audio.isOpen());
    audio.playEffect("tone.wav", false, 1.f, 0.f, c.gain);
    audio.playEffect("tone.wav");
    // Set after both sounds have started, so the change must reach channels that are already
    // playing.
    audio.setEffectsVolume(c.effectsVolume);
    // the first channel carries its gain, the second plays at gain 1
    EXPECT_EQ(Mix_Volume(0, -1), c.channelVolume);
    // A volume of -1 only queries. The effects volume is clamped to 0..1 and then scaled to 128: 2
    // gives 128, -1 gives 0.
    EXPECT_EQ(Mix_Volume(1, -1), static_cast<int>(std::lround(std::clamp(c.effectsVolume, 0.f, 1.f) * 128)));
    audio.stopAllEffects();
}

// Effects volume times gain times 128, for example 0.5 × 0.5 × 128 = 32.
const VolumeCase kVolumeCases[] = {
    {1.f, 1.f, 128}, {0.f, 1.f, 0}, {0.5f, 1.f, 64}, {0.5f, 0.5f, 32}, {2.f, 1.f, 128}, {-1.f, 1.f, 0},
};

INSTANTIATE_TEST_SUITE_P(Volumes, SdlAudioVolumeTest, ::testing::ValuesIn(kVolumeCases));

TEST_F(SdlAudioTest, MusicStreamsLoopingAtItsVolumeAndAMissingFileStopsIt) {
    SdlAudio audio(*m_assets);
    ASSERT_TRUE(audio.isOpen());
    audio.setBackgroundMusicVolume(0.25f);
    audio.playBackgroundMusic("tone.wav", true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // 0.25 × 128 = 32; the volume was set before any music played and still applies.
    EXPECT_EQ(Mix_VolumeMusic(-1), 32);
    audio.playBackgroundMusic("no such music.mp3", true);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(SdlAudioTest, AFolderInPlaceOfASoundPlaysNothingAndIsReported) {
    std::filesystem::create_directory(m_folder + "/Button Tap.wav");
    std::filesystem::create_directory(m_folder + "/bg_sound.mp3");
    SdlAudio audio(*m_assets);
    ASSERT_TRUE(audio.isOpen());
    // Music is playing beforehand, so the later check shows that the failed request stops it.
    audio.playBackgroundMusic("tone.wav", true);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(audio.playEffect("Button Tap.wav"), 0u);
    audio.playBackgroundMusic("bg_sound.mp3", true);
    // Ends the capture before the expectations, so their own failure messages reach the real
    // stderr.
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_NE(said.find("Button Tap.wav is a folder, not a file"), std::string::npos) << said;
    EXPECT_NE(said.find("bg_sound.mp3 is a folder, not a file"), std::string::npos) << said;
    // the real sound still plays beside it
    EXPECT_NE(audio.playEffect("tone.wav"), 0u);
    audio.stopAllEffects();
}

// Two ways to have no sound: no driver at all, or a driver whose device cannot be opened.
struct NoDeviceCase {
    const char* name;
    const char* driver;
    const char* diskFile;  // where the "disk" driver would write; null for other drivers
};

void PrintTo(const NoDeviceCase& c, std::ostream* os) {
    *os << c.name;
}

class SdlAudioNoDeviceTest : public SdlAudioTest, public ::testing::WithParamInterface<NoDeviceCase> {};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // A null value leaves the variable as it is, yet its state is still saved and put back. Only
    // the pointer to `name` is kept, so pass a literal or another string that outlives the object.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        const char* before = std::getenv(name);
        m_had = before != nullptr;
        // Copied at once, because setenv may invalidate the pointer getenv returned.
        if (before) m_saved = before;
        if (value) setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (m_had) {
            setenv(m_name, m_saved.c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    // A copy would restore the variable a second time.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    bool m_had = false;
    std::string m_saved;
};

TEST_P(SdlAudioNoDeviceTest, EverythingIsSilentAndNothingOfSdlStaysBehind) {
    const NoDeviceCase& c = GetParam();
    // Both variables are set before the audio is constructed and restored after it is destroyed,
    // so the chosen driver holds for its whole life.
    ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
    ScopedEnv disk("SDL_DISKAUDIOFILE", c.diskFile);
    // The last check means something only if the audio subsystem was down to begin with.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    {
        SdlAudio audio(*m_assets);
        EXPECT_FALSE(audio.isOpen());
        audio.playBackgroundMusic("tone.wav", true);
        EXPECT_EQ(audio.playEffect("tone.wav"), 0u);
        audio.setEffectsVolume(0.5f);
        audio.stopAllEffects();
        audio.stopBackgroundMusic();
        // Volumes are remembered even with no device to apply them to.
        EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.5f);
    }
    // a failed device may keep the subsystem until the audio goes, never longer
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// The case names become part of the test names, where GoogleTest accepts no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(
    Missing, SdlAudioNoDeviceTest,
    ::testing::Values(NoDeviceCase{"NoSuchDriver", "no-such-driver", nullptr},
                      NoDeviceCase{"DeviceCannotOpen", "disk", "/nonexistent-folder/brackenwade-audio.raw"}),
    [](const ::testing::TestParamInfo<NoDeviceCase>& info) { return std::string(info.param.name); });

}  // namespace
